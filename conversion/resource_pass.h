// The resource file's lines into the script, on one thread or several: the
// same bytes, the same draws and the same first failure either way.
#ifndef QUARVEL_CONVERSION_RESOURCE_PASS_H_
#define QUARVEL_CONVERSION_RESOURCE_PASS_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <span>

#include "conversion/level_script.h"
#include "conversion/line_io.h"
#include "conversion/random_source.h"
#include "conversion/resource_records.h"
#include "conversion/sphere_frame.h"
#include "conversion/volume_fill.h"

namespace quarvel {

class ResourceWorkers;

// The machine's hardware threads, at most 8 (more gain nothing: the file's
// reading and writing stay on one thread), at least 1.
[[nodiscard]] int DefaultThreads();

struct ResourcePassOptions {
  // 1: each block of lines worked on by the calling thread as it is cut;
  // more: by that many threads beside it.
  int threads = DefaultThreads();
  // The bytes of whole lines per block; tests make it small.
  std::size_t block_size = 128 * 1024;
  // Tests: the threads past this many fail to start, as the system's may
  // under a limit of memory or processes; -1 for no such failure.
  int startable_threads = -1;
  // Each asteroid and cloud line filled with the objects the game places
  // in its volume, rather than written as one object; without it the
  // script is what it always was.
  bool fill = false;
  // Each derelict line written as the Remastered edition's ship that
  // stands for it, or left out; without it derelicts are not read.
  bool derelicts = false;
  // Threads kept for every file of a map, or of a run; without them a map
  // keeps its own. A file of one block needs none.
  std::shared_ptr<ResourceWorkers> workers = {};
};

// Filled volumes are cut into blocks of at most this many bytes of lines,
// since each line gives many objects: the few kilobytes of a real map's
// lines then spread over the threads.
inline constexpr std::size_t kFillBlockSize = 1024;

// A resource whose line is in the script.
struct FinishedResource {
  ResourceKind kind;
  int line;                 // of the resource file
  ScriptResource resource;  // of a line written as one object
  // A filled volume: how many objects it placed, and those of its objects
  // that were kept for a listener, in order; a volume the writer composed
  // itself hands its objects on in several parts, each after the first
  // `continued`.
  bool filled = false;
  std::uint32_t placed = 0;
  std::span<const HeardObject> objects = {};
  bool continued = false;
  // A derelict's line rather than a resource's: where it went, or why not.
  const ScriptDerelict* derelict = nullptr;
};

// Writes a line for every resource of `resources` to `script`, each placed
// by `frame`, its sphere's, drawing each asteroid's type from `random` in
// file order, and gives each to `finished` in file order once its line is
// written. With `fill`, each asteroid and cloud line is a volume filled
// with its objects, which draw nothing from `random`.
// Fails at the first line in file order that fails, as the one-thread pass
// would: the lines before it written, the draws before it and its own
// taken.
void WriteResources(LineReader& resources, LevelScript& script, RandomSource& random,
                    const ResourcePassOptions& options, const SphereFrame& frame,
                    const std::function<void(const FinishedResource&)>& finished,
                    const FillSettings* fill = nullptr);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_RESOURCE_PASS_H_
