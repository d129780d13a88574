// The level file: descriptions, map-wide keys and mission spheres.
#include "conversion/level_header.h"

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

TEST(LevelScan, AnEmptyLevelGivesTheHeadAlone) {
  MapFolder map;
  Session session;
  const auto error = session.Open(map.Level(""));
  ASSERT_TRUE(error.has_value());  // it names no resource file
  EXPECT_EQ(session.Script(), CrLf({"maxPlayers = 0", "", "player = {}", "", ""}));
  EXPECT_EQ(session.summary, std::vector<std::string>{"0 Starting points found"});
}

struct ValueKeyCase {
  std::string lines;
  std::string camera;  // the camera line's arguments: ZoomMin, ZoomMax
};

class ValueKeyTest : public ::testing::TestWithParam<ValueKeyCase> {};

TEST_P(ValueKeyTest, TakesTheValueAfterTheKey) {
  MapFolder map;
  Session session;
  ASSERT_EQ(session.Open(SimpleMap(map, GetParam().lines)), std::nullopt);
  const auto error = session.Convert("x.level");
  if (GetParam().camera.starts_with("error:")) {
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Message(), GetParam().camera.substr(6));
    return;
  }
  ASSERT_EQ(error, std::nullopt);
  EXPECT_EQ(Between(session.Script(), "setSensorsManagerCameraDistances(", ")\r\n"),
            GetParam().camera);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ValueKeyTest,
    ::testing::Values(ValueKeyCase{"", "0, 0"}, ValueKeyCase{"smZoomMax 5000\r\n", "0, 3077"},
                      ValueKeyCase{"smZoomMax   5000  \r\nsmZoomMin 1\r\n", "0.6154, 3077"},
                      ValueKeyCase{"smZoomMax 5000\r\nsmZoomMax 2500\r\n", "0, 1538.5"},
                      ValueKeyCase{"smZoomMax 5000\r\nsmZoomMax\r\nsmZoomMax   \r\n", "0, 3077"},
                      // The game's reader: the key is the first word, exact, and
                      // blanks or tabs stand around the value.
                      ValueKeyCase{" smZoomMax 5000\r\nsmzoommax 9000\r\n", "0, 3077"},
                      ValueKeyCase{"smZoomMaxABC\r\nsmZoomMax=100 ; far\r\n", "0, 61.54"},
                      ValueKeyCase{"smZoomMin\t5\t\r\n", "3.077, 0"},
                      ValueKeyCase{"smZoomMax 5000x\r\n",
                                   "error:map.level:4: smZoomMax is not a number: \"5000x\""}));

TEST(LevelScan, DescriptionsDropTheCharacterAfterTheColon) {
  MapFolder map;
  Session session;
  ASSERT_EQ(session.Open(SimpleMap(map, CrLf({"; Info: Two bases", "; Info:Two bases", "; Info:",
                                              "; Info:x", "; info: skipped", " ; Info: skipped"}))),
            std::nullopt);
  const auto lines = Lines(session.Script());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
            (std::vector<std::string>{"levelDesc = \"Two bases\"", "levelDesc = \"wo bases\"",
                                      "levelDesc = \"\"", "levelDesc = \"\"", "maxPlayers = 1"}));
}

TEST(LevelScan, SpherePositionsRoundHalfToEven) {
  MapFolder map;
  Session session;
  map.File("m.missphere", kMothership).File("res.missphere", "");
  ASSERT_EQ(session.Open(map.Level(CrLf({
                "MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?",
                "MissionSphere    0,R1,Mothership,2.5,3.5,-2.5,30000,0,m.missphere,0",
                // Nobody's spheres, whatever their kind: the player number is -1.
                "MissionSphere    -1,R1,Mothership,x,0,0,30000,0,m.missphere,0",
                "MissionSphere    -1,R1,Scout,0,0,0,30000,0,m.missphere,0",
                kBounds,
            }))),
            std::nullopt);
  ASSERT_EQ(session.state.map.level.players.size(), 1u);
  EXPECT_EQ(session.state.map.level.players[0].position, (std::array<std::int32_t, 3>{2, 4, -2}));
}

}  // namespace
}  // namespace quarvel
