// Threads kept for many files and maps: each map gives the bytes it gives
// on one thread, whatever the maps before it did with the same threads, a
// failure part-way through a file among them.
#include "conversion/resource_workers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/conversion/memory_map.h"

namespace quarvel {
namespace {

using testing::MemoryMap;
using testing::MemorySession;

// A map of `lines` filled volumes, the middle one naming `middle_dist`:
// one that is missing stops the pass with blocks after it in flight.
struct Opened {
  std::string script;
  std::string error = "none";
};

Opened Open(int lines, const std::string& middle_dist, const ResourcePassOptions& options) {
  std::string resources;
  for (int k = 0; k < lines; ++k) {
    resources += "Resources    Asteroid," + std::to_string(k * 100) + ",0,0,Cylinder," +
                 (k == lines / 2 ? middle_dist : std::string("a.dist")) +
                 ",40,3000,9000,-30.6,12,0,?\r\n";
  }
  MemoryMap map;
  map.File("m0.missphere", testing::kMothership).File("res.missphere", resources);
  map.File("a.dist", "Asteroid0 1\nAsteroid1 2\nAsteroid3 3\n");
  const auto level = map.Level(std::string(testing::kSpheres) + testing::kBounds);
  MemorySession session;
  session.options = options;
  session.options.fill = true;
  Opened opened;
  if (const auto error = session.Open(level)) opened.error = error->Message();
  opened.script = session.Script();
  return opened;
}

TEST(ResourceWorkers, KeptForManyMapsGiveEachMapItsOwnBytes) {
  for (const int startable : {-1, 0, 2}) {
    SCOPED_TRACE(startable);
    ResourcePassOptions shared{8, 200};
    shared.workers = std::make_shared<ResourceWorkers>(8, startable);
    for (int round = 0; round < 3; ++round) {
      for (const std::string& middle : {std::string("a.dist"), std::string("missing.dist")}) {
        for (const int lines : {1, 7, 300}) {
          const Opened alone = Open(lines, middle, {1, 1});
          const Opened kept = Open(lines, middle, shared);
          ASSERT_EQ(kept.error, alone.error);
          ASSERT_TRUE(kept.script == alone.script) << lines << " lines, " << middle;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quarvel
