// Sections of the level script that only the writer decides.
#include "conversion/level_script.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/conversion/memory_map.h"
#include "tests/conversion/pass_runner.h"

namespace quarvel {
namespace {

using testing::Between;
using testing::CrLf;
using testing::kBounds;
using testing::kMothership;
using testing::kMothershipAtOrigin;
using testing::kSpheres;
using testing::Lines;
using testing::SimpleMap;
using MapFolder = testing::MemoryMap;
using Session = testing::MemorySession;

// The bounds are read in Open, so a bad value fails there, while a bad zoom value fails only in
// Convert.
TEST(LevelScriptResourceScan, WorldBoundsNeedTheirValues) {
  MapFolder map;
  Session session;
  ASSERT_EQ(session.Open(SimpleMap(map)), std::nullopt);
  EXPECT_NE(session.Script().find("setWorldBoundsInner({0, 0, 0}, {0, 0, 61.54})"),
            std::string::npos);
  // The same session is opened again after a success, and the new map's error has to come through.
  // The message quotes the value without the blanks before it.
  const auto error = session.Open(SimpleMap(map, "smUniverseSizeX    wide\r\n"));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "map.level:4: smUniverseSizeX is not a number: \"wide\"");
}

}  // namespace
}  // namespace quarvel
