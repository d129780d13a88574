#include "conversion/resource_pass.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <thread>
#include <variant>
#include <vector>

#include "conversion/resource_blocks.h"
#include "conversion/resource_workers.h"

namespace quarvel {
namespace {

// Blocks read but not yet written: enough to keep every thread busy, and
// never more than 16, so that memory stays small whatever the threads and
// the map's size.
std::size_t BlocksInFlight(int threads) {
  return std::min<std::size_t>(static_cast<std::size_t>(2 * threads), 16);
}

// Overloads of a call, for std::visit.
template <class... Calls>
struct Overloaded : Calls... {
  using Calls::operator()...;
};
template <class... Calls>
Overloaded(Calls...) -> Overloaded<Calls...>;

// What the blocks leave to be done in file order, on the calling thread.
class BlockWriter {
 public:
  BlockWriter(const std::filesystem::path& file, const SphereFrame& frame, LevelScript& script,
              RandomSource& random, const std::function<void(const FinishedResource&)>& finished,
              const FillSettings* fill)
      : file_(file),
        frame_(frame),
        script_(script),
        random_(random),
        finished_(finished),
        fill_(fill) {}

  // Draws the block's asteroid types, finishes its pending lines with the
  // fields of the blocks before, writes its lines and hands each record on;
  // then fails with the block's failure, if it has one.
  void Write(BlockResult& block) {
    std::size_t begin = 0;  // where the run of composed lines starts in block.text
    std::size_t line_start = 0;
    std::size_t next_end = 0;    // into block.ends
    std::size_t next_heard = 0;  // into block.heard
    ends_.clear();
    auto write_run = [&] {
      if (ends_.empty()) return;
      script_.WriteComposedResources(block.text, begin, ends_);
      begin = ends_.back();
      ends_.clear();
    };
    for (const BlockRecord& record : block.records) {
      if (record.derelict >= 0) {
        write_run();
        const ScriptDerelict& derelict = block.derelicts[static_cast<std::size_t>(record.derelict)];
        script_.WriteDerelict(derelict);
        FinishedResource done{record.kind, lines_before_ + record.line, {}};
        done.derelict = &derelict;
        HandOn(done);
        continue;
      }
      const bool drawn = record.kind == ResourceKind::kAsteroid && !record.filled;
      const char type = drawn ? AsteroidTypeDigit(random_.Next()) : '0';
      FinishedResource done{record.kind, lines_before_ + record.line, record.resource};
      if (record.pending < 0) {
        if (drawn) SetAsteroidType(block.text, line_start, type);
        for (std::uint32_t k = 0; k < record.lines; ++k) ends_.push_back(block.ends[next_end++]);
        line_start = ends_.back();
        done.filled = record.filled;
        done.placed = record.placed;
        done.objects = std::span<const HeardObject>(block.heard).subspan(next_heard, record.heard);
        next_heard += record.heard;
        if (record.deferred >= 0) {
          write_run();
          HandOn(done);
          WriteDeferred(block.deferred[static_cast<std::size_t>(record.deferred)], done);
          continue;
        }
      } else {
        write_run();
        ResourceCarry fields = carry_;
        CarryOver(fields, block.pending[static_cast<std::size_t>(record.pending)]);
        done.resource = script_.WriteResource(
            ResourceRecord{record.kind, {file_, done.line}, fields, &frame_}, type);
      }
      HandOn(done);
    }
    write_run();
    if (block.failure) Fail(*block.failure, block.lines);
    CarryOver(carry_, block.carry);
    lines_before_ += block.lines;
  }

 private:
  void HandOn(const FinishedResource& resource) { finished_(resource); }

  // The objects of a volume too big to compose ahead, after its head, in
  // runs that keep memory small.
  void WriteDeferred(const VolumeFill& fill, FinishedResource done) {
    done.continued = true;
    for (std::uint64_t first = 0; first < fill.objects; first += kFilledObjectsPerBlock) {
      const std::uint64_t last =
          std::min<std::uint64_t>(fill.objects, first + kFilledObjectsPerBlock);
      run_text_.clear();
      run_ends_.clear();
      run_heard_.clear();
      ComposeVolumeObjects(fill, first, last, run_text_, run_ends_,
                           fill_->keep_objects ? &run_heard_ : nullptr);
      script_.WriteComposedResources(run_text_, 0, run_ends_);
      done.objects = run_heard_;
      HandOn(done);
    }
  }

  // The block's failure at its line of the file, after the draw that its
  // line took.
  [[noreturn]] void Fail(const BlockFailure& failure, int block_lines) {
    std::visit(Overloaded{[&](const LineFailure& line) {
                            if (line.drew) static_cast<void>(random_.Next());
                            ConversionError error = line.error;
                            error.line += lines_before_;
                            throw ConversionFailure(std::move(error));
                          },
                          [&](const FaultAfter& fault) {
                            ConversionError error = fault.error;
                            error.line = lines_before_ + block_lines + 1;
                            throw ConversionFailure(std::move(error));
                          },
                          [](const UnexpectedFailure& unexpected) {
                            std::rethrow_exception(unexpected.exception);
                          }},
               failure);
    std::abort();  // every alternative throws
  }

  const std::filesystem::path& file_;
  const SphereFrame& frame_;
  LevelScript& script_;
  RandomSource& random_;
  const std::function<void(const FinishedResource&)>& finished_;
  const FillSettings* fill_;
  ResourceCarry carry_;  // the fields of every block written so far
  int lines_before_ = 0;
  std::vector<std::uint32_t> ends_;
  std::string run_text_;
  std::vector<std::uint32_t> run_ends_;
  std::vector<HeardObject> run_heard_;
};

}  // namespace

int DefaultThreads() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(hardware, 1U, 8U));
}

void WriteResources(LineReader& resources, LevelScript& script, RandomSource& random,
                    const ResourcePassOptions& options, const SphereFrame& frame,
                    const std::function<void(const FinishedResource&)>& finished,
                    const FillSettings* fill) {
  // One thread is the calling thread alone, working on each block as it is
  // cut: the same blocks, work and writing as with many, one at a time.
  const int threads = options.threads > 1 ? options.threads : 0;
  // A filled volume is known by its line number, which the cutter counts.
  BlockCutter cutter(resources,
                     fill ? std::min(options.block_size, kFillBlockSize) : options.block_size,
                     fill != nullptr);
  BlockWriter writer(resources.path(), frame, script, random, finished, fill);
  const BlockWork work{&resources.path(), &frame, fill, options.derelicts};
  std::vector<std::unique_ptr<WorkedBlock>> blocks(threads == 0 ? 1 : BlocksInFlight(threads));
  std::vector<WorkedBlock*> free;
  for (auto& block : blocks) {
    block = std::make_unique<WorkedBlock>();
    block->work = work;
    free.push_back(block.get());
  }
  bool more = true;
  // The next block cut from a free one, or none at the end of the file.
  const auto cut = [&]() -> WorkedBlock* {
    WorkedBlock* block = free.back();
    BlockInput& input = block->block.input;
    more = cutter.Next(input);
    if (!more && input.lines.empty() && !input.fault_after) return nullptr;
    if (input.fault_after || cutter.done()) more = false;
    free.pop_back();
    return block;
  };
  WorkedBlock* const first = cut();
  if (!first) return;
  // A file of one block is worked on by the calling thread: starting the
  // workers would cost more than its lines, and a map may have a small file
  // per sphere. Otherwise the owner's threads, kept from file to file, or
  // the file's own.
  std::unique_ptr<ResourceWorkers> own;
  ResourceWorkers* workers = options.workers.get();
  if (!more || threads == 0 || workers == nullptr) {
    own = std::make_unique<ResourceWorkers>(more ? threads : 0, options.startable_threads);
    workers = own.get();
  }
  // However the pass ends, no thread touches its blocks once it has.
  struct Withdrawal {
    ResourceWorkers& workers;
    std::vector<WorkedBlock*> blocks;
    ~Withdrawal() { workers.Withdraw(blocks); }
  } withdrawal{*workers, {}};
  for (const auto& block : blocks) withdrawal.blocks.push_back(block.get());
  std::deque<WorkedBlock*> in_flight;
  workers->Submit(first);
  in_flight.push_back(first);
  while (more || !in_flight.empty()) {
    while (more && !free.empty()) {
      WorkedBlock* block = cut();
      if (!block) break;
      workers->Submit(block);
      in_flight.push_back(block);
    }
    if (in_flight.empty()) break;
    WorkedBlock* oldest = in_flight.front();
    in_flight.pop_front();
    workers->WaitFor(oldest);
    writer.Write(oldest->block.result);
    free.push_back(oldest);
  }
}

}  // namespace quarvel
