#include "conversion/resource_workers.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace quarvel {
namespace {

// Room for a thread's stack (8 MB by default on Linux) and the blocks it
// works on, with some to spare; more than the largest size that allocators
// keep for themselves once it is freed (32 MB), so that it goes back to the
// system at once.
constexpr std::size_t kThreadHeadroom = 40 << 20;

// `size` bytes of memory, which the compiler may not leave out as it may
// the allocation of a new-expression that nothing reads.
void* ProbedRoom(std::size_t size) {
  void* volatile room = ::operator new(size);
  return room;
}

void Work(WorkedBlock& worked) {
  WorkOnBlock(worked.block.input, worked.block.result, *worked.work.file, *worked.work.frame,
              worked.work.fill, worked.work.derelicts);
}

}  // namespace

ResourceWorkers::ResourceWorkers(int threads, int startable)
    : wanted_(threads), startable_(startable) {}

ResourceWorkers::~ResourceWorkers() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ResourceWorkers::Start() {
  started_ = true;
  try {
    for (int k = 0; k < wanted_; ++k) {
      if (k == startable_) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      }
      // Under a limit of address space a thread may start and yet leave
      // too little for the pass: one starts only while there is room for
      // its stack and the blocks' memory beside it.
      ::operator delete(ProbedRoom(kThreadHeadroom));
      threads_.emplace_back([this] { Run(); });
    }
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

void ResourceWorkers::Submit(WorkedBlock* block) {
  if (!started_) Start();
  if (threads_.empty()) {
    Work(*block);
    const std::lock_guard lock(mutex_);
    block->state = WorkedBlock::State::kDone;
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    block->state = WorkedBlock::State::kQueued;
    queue_.push_back(block);
  }
  work_ready_.notify_one();
}

void ResourceWorkers::WaitFor(WorkedBlock* block) {
  std::unique_lock lock(mutex_);
  // Rather than wait, the calling thread works on what is queued, the block
  // it waits for first: at the end of a file the last blocks are then done
  // by one thread more.
  while (block->state != WorkedBlock::State::kDone) {
    if (queue_.empty()) {
      block_done_.wait(lock);
      continue;
    }
    const auto own = std::find(queue_.begin(), queue_.end(), block);
    WorkedBlock* taken = own != queue_.end() ? *own : queue_.front();
    queue_.erase(own != queue_.end() ? own : queue_.begin());
    taken->state = WorkedBlock::State::kWorking;
    lock.unlock();
    Work(*taken);
    lock.lock();
    taken->state = WorkedBlock::State::kDone;
    block_done_.notify_all();
  }
}

void ResourceWorkers::Withdraw(std::span<WorkedBlock* const> blocks) {
  std::unique_lock lock(mutex_);
  for (WorkedBlock* block : blocks) {
    if (block->state != WorkedBlock::State::kQueued) continue;
    queue_.erase(std::find(queue_.begin(), queue_.end(), block));
    block->state = WorkedBlock::State::kIdle;
  }
  block_done_.wait(lock, [&] {
    return std::none_of(blocks.begin(), blocks.end(), [](const WorkedBlock* block) {
      return block->state == WorkedBlock::State::kWorking;
    });
  });
}

void ResourceWorkers::Run() {
  for (;;) {
    WorkedBlock* block = nullptr;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      block = queue_.front();
      queue_.pop_front();
      block->state = WorkedBlock::State::kWorking;
    }
    Work(*block);
    {
      const std::lock_guard lock(mutex_);
      block->state = WorkedBlock::State::kDone;
    }
    block_done_.notify_all();
  }
}

}  // namespace quarvel
