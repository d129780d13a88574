// Threads that work on the resource pass's blocks of lines, kept for as
// many files and maps as their owner converts, one after another: a map
// of many small sphere files, or a run of many maps, then starts its
// threads once rather than for every file.
#ifndef QUARVEL_CONVERSION_RESOURCE_WORKERS_H_
#define QUARVEL_CONVERSION_RESOURCE_WORKERS_H_

#include <condition_variable>
#include <deque>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "conversion/resource_blocks.h"

namespace quarvel {

// What a block's lines need besides themselves.
struct BlockWork {
  const std::filesystem::path* file = nullptr;
  const SphereFrame* frame = nullptr;
  const FillSettings* fill = nullptr;
  bool derelicts = false;
};

// A block and its work, as the threads take it.
struct WorkedBlock {
  ResourceBlock block;
  BlockWork work;
  enum class State { kIdle, kQueued, kWorking, kDone };
  State state = State::kIdle;  // under the workers' lock
};

class ResourceWorkers {
 public:
  // Up to `threads` threads, started when the first block is handed in. A
  // thread that the system cannot start (for want of memory or of
  // processes; in tests, those past `startable`, -1 for none) leaves the
  // work to those that started; with none, each block is worked on as it
  // is handed in, on the calling thread. The bytes are the same either way.
  explicit ResourceWorkers(int threads, int startable = -1);
  ~ResourceWorkers();
  ResourceWorkers(const ResourceWorkers&) = delete;
  ResourceWorkers& operator=(const ResourceWorkers&) = delete;

  void Submit(WorkedBlock* block);
  // Until `block` is done; meanwhile the calling thread works on the queued
  // blocks too.
  void WaitFor(WorkedBlock* block);
  // Takes back those of `blocks` that no thread has begun and waits for the
  // rest: after it no thread touches any of them.
  void Withdraw(std::span<WorkedBlock* const> blocks);

 private:
  void Start();
  void Run();

  int wanted_;
  int startable_;
  bool started_ = false;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable block_done_;
  std::deque<WorkedBlock*> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_RESOURCE_WORKERS_H_
