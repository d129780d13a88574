#include "conversion/conversion_pass.h"

#include <gtest/gtest.h>

#include "tests/conversion/pass_runner.h"

namespace quarvel {
namespace {

using testing::CrLf;
using testing::Lines;
using testing::ReadFile;
using testing::ScratchDir;
using testing::Session;
using testing::WriteFile;

// A map folder written by the test: "map.level" and whatever it names.
class MapFolder {
 public:
  MapFolder& File(const std::string& name, const std::string& contents) {
    WriteFile(dir_ / name, contents);
    return *this;
  }
  std::filesystem::path Level(const std::string& contents) {
    File("map.level", contents);
    return dir_ / "map.level";
  }
  std::filesystem::path path() const { return dir_.path(); }

 private:
  ScratchDir dir_;
};

constexpr const char* kSpheres =
    "MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?\r\n"
    "MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0\r\n";
constexpr const char* kBounds = "smUniverseSizeY    100\r\n";
constexpr const char* kMothership = "Ships,1000,200,-300,90,R1,Mothership\r\n";
// A mothership whose start is the origin: no addPoint line, so the
// resource lines follow "function DetermChunk()" directly.
constexpr const char* kMothershipAtOrigin = "Ships,0,0,0,0,R1,Mothership\r\n";

// A one-player map whose level file, mission file and resource file the
// test may each replace.
std::filesystem::path SimpleMap(MapFolder& map, const std::string& level_extra = "",
                                const std::string& mission = kMothership,
                                const std::string& resources = "") {
  map.File("m0.missphere", mission).File("res.missphere", resources);
  return map.Level(std::string(kSpheres) + kBounds + level_extra);
}

std::string Between(const std::string& script, const std::string& from, const std::string& to) {
  const auto begin = script.find(from);
  const auto end = script.find(to, begin);
  return begin == std::string::npos || end == std::string::npos
             ? "<missing>"
             : script.substr(begin + from.size(), end - begin - from.size());
}

TEST(ConversionPass, WritesTheWholeScript) {
  MapFolder map;
  map.File("m0.missphere", CrLf({"; player 0", "Ships,1000,200,-300,90,R1,Mothership,1"}))
      .File("m1.missphere", CrLf({"Ships,1,2,3,4,R1,Scout,1", "Ships,0,0,0,4,R1,Mothership,1"}))
      .File("res.missphere",
            CrLf({"Resources    Asteroid,100,200,-50,Cylinder,x,40",
                  "Resources    DustCloud,1,2,3,Sphere,d,5,2500,5000", "Resources    Nebula"}));
  const auto level = map.Level(CrLf({
      "; Info: Two bases",
      "; Info:x",
      "smZoomMax 5000",
      "smZoomMin    2500  ",
      "smUniverseSizeX    1000",
      "smUniverseSizeY    200",
      "smUniverseSizeZ    -300",
      "MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?",
      "MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0",
      "MissionSphere    1,R1,Mothership,0,0,0,30000,0,m1.missphere,0",
  }));
  Session session;
  ScratchDir out;
  ASSERT_EQ(session.Open(level), std::nullopt);
  EXPECT_EQ(session.summary,
            (std::vector<std::string>{"2 Starting points found", "1 Asteroids found",
                                      "1 Dust clouds found", "1 Nebulas found"}));
  ASSERT_EQ(session.Convert(out / "duel.level", "planet", "battle_01"), std::nullopt);
  const std::string expected = CrLf({
      "levelDesc = \"Two bases\"",
      "levelDesc = \"\"",
      "maxPlayers = 2",
      "",
      "player = {}",
      "",
      "player[0] = {",
      "  id = 0,",
      "  name = \"\",",
      "  resources = 1500,",
      "  raceID = 1,",
      "  startPos = 1,",
      "}",
      "",
      "player[1] = {",
      "  id = 1,",
      "  name = \"\",",
      "  resources = 1500,",
      "  raceID = 1,",
      "  startPos = 1,",
      "}",
      "",
      "",
      "function DetermChunk()",
      "",
      "  addPoint(\"StartPos0\", {615.4, -184.62, 123.08}, {0, 90, 0})",
      "  addAsteroid(\"Asteroid_5\", {61.54,-30.77,123.08},40, 0, 0, 0, 0)",
      "  addDustCloud(\"polySurface8\", \"DustCloud_NoRes3\", {0.6154,1.8462,1.2308}, {1, 1, 1, "
      "1}, 1538.5, 3077)",
      "  addNebula(\"polySurface8\", \"M11_Bentusi_Debris\", {0.6154,1.8462,1.2308}, {1, 1, 1, "
      "1}, 1538.5, 3077)",
      "",
      "end",
      "",
      "function NonDetermChunk()",
      "",
      "  setWorldBoundsInner({0, 0, 0}, {615.4, -184.62, 123.08})",
      "  fogSetActive (1)",
      "  fogSetStart (10)",
      "  fogSetEnd (20000)",
      "  fogSetColour(0.427734, 0.228516, 0.136719, 1)",
      "  fogSetType (\"linear\")",
      "  fogSetDensity (0.15)",
      "  setGlareIntensity (0)",
      "  setLevelShadowColour(0, 0, 0, 1)",
      "  loadBackground (\"planet\")",
      "  setDefaultMusic(\"Data:sound/music/battle/battle_01\")",
      "  setSensorsManagerCameraDistances(1538.5, 3077)",
      "",
      "end",
  });
  EXPECT_EQ(ReadFile(out / "duel.level"), expected);
  EXPECT_EQ(session.Script(), expected);
}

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
  ScratchDir out;
  ASSERT_EQ(session.Open(SimpleMap(map, GetParam().lines)), std::nullopt);
  const auto error = session.Convert(out / "x.level");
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
                      ValueKeyCase{" smZoomMax 5000\r\nsmzoommax 5000\r\n", "0, 0"},
                      ValueKeyCase{"smZoomMaxABC\r\n",
                                   "error:map.level:4: smZoomMax is not a number: \"ABC\""},
                      // A tab in a message is shown as \t.
                      ValueKeyCase{"smZoomMin\t5\r\n",
                                   "error:map.level:4: smZoomMin is not a number: \"\\t5\""}));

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
                "MissionSphere    1,R1,Scout,Mothership,0,0,30000,0,m.missphere,0",
                "MissionSphere    2,R1,ResourceSphere,0,0,0,30000,0,res.missphere,0",
                kBounds,
            }))),
            std::nullopt);
  EXPECT_EQ(session.state.PlayerCount, 1);
  EXPECT_EQ(session.state.Players[0].SphereX, 2);
  EXPECT_EQ(session.state.Players[0].SphereY, 4);
  EXPECT_EQ(session.state.Players[0].SphereZ, -2);
}

struct ShipCase {
  std::string mission;
  std::string start_point;  // the addPoint line, "" for none, or "error:" and the message
};

class ShipLineTest : public ::testing::TestWithParam<ShipCase> {};

TEST_P(ShipLineTest, GivesTheStartPoint) {
  MapFolder map;
  Session session;
  map.File("m0.missphere", GetParam().mission).File("res.missphere", "");
  const auto error = session.Open(
      map.Level("MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?\r\n"
                "MissionSphere    0,R1,Mothership,1,0,0,30000,0,m0.missphere,0\r\n" +
                std::string(kBounds)));
  if (GetParam().start_point.starts_with("error:")) {
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Message(), GetParam().start_point.substr(6));
    EXPECT_EQ(session.Script().find("player[0] = {"), std::string::npos);
    return;
  }
  ASSERT_EQ(error, std::nullopt);
  EXPECT_EQ(Between(session.Script(), "function DetermChunk()\r\n\r\n", "\r\nend\r\n"),
            GetParam().start_point);
  EXPECT_NE(session.Script().find("player[0] = {"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Missions, ShipLineTest,
    ::testing::Values(
        ShipCase{"Ships,999,200,-300,90,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {615.4, -184.62, 123.08}, {0, 90, 0})\r\n"},
        // No mothership line: the player would have nowhere to start.
        ShipCase{"Ships,1,2,3,4,R1,Scout\r\n", "error:m0.missphere: no Mothership ship line"},
        // The last mothership line counts.
        ShipCase{"Ships,1,0,0,0,R1,Mothership\r\nShips,4,0,0,5,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {3.077, 0, 0}, {0, 5, 0})\r\n"},
        // 1 + 2.5 = 3.5 goes to 4; a heading of 90.5 to 90, 91.5 to 92.
        ShipCase{"Ships,2.5,0,0,90.5,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {2.4616, 0, 0}, {0, 90, 0})\r\n"},
        ShipCase{"Ships,0,0,0,91.5,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {0.6154, 0, 0}, {0, 92, 0})\r\n"},
        // A start at the origin is skipped.
        ShipCase{"Ships,-1,0,0,45,R1,Mothership\r\n", ""},
        // Only the first five characters make a ship line; field 6 is exact.
        ShipCase{"ShipsXYZ,1,0,0,0,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {1.2308, 0, 0}, {0, 0, 0})\r\n"},
        ShipCase{"Ships,1,0,0,0,R1, Mothership\r\n ships,9,9,9,9,R1,Mothership\r\n",
                 "error:m0.missphere: no Mothership ship line"}));

TEST(PlayerBlocks, EditorMapsPlaceShipsAbsolutely) {
  MapFolder map;
  Session session;
  map.File("m0.missphere", "Ships,1000,200,-300,90,R1,Mothership\n").File("res.missphere", "");
  ASSERT_EQ(session.Open(map.Level(
                "; MissionMan script, Friday\n"
                "MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?\n"
                "MissionSphere    0,R1,Mothership,47689.0,75044.0,-20602.0,30000,0,m0.missphere,0\n"
                "smUniverseSizeY 1\n")),
            std::nullopt);
  EXPECT_NE(session.Script().find("addPoint(\"StartPos0\", {615.4, -184.62, 123.08}"),
            std::string::npos);
}

TEST(PlayerBlocks, StartPositionsOutOfRangeFail) {
  MapFolder map;
  Session session;
  const auto error = session.Open(SimpleMap(map, "", "Ships,2147483647.5,0,0,0,R1,Mothership\r\n"));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "m0.missphere:1: field 1 is out of range: \"2147483647.5\"");
  const auto heading = session.Open(SimpleMap(map, "", "Ships,0,0,0,40000,R1,Mothership\r\n"));
  ASSERT_TRUE(heading.has_value());
  EXPECT_EQ(heading->Message(), "m0.missphere:1: field 4 is out of range: \"40000\"");
}

struct ResourceCase {
  std::string resources;
  std::string lines;  // the resource lines written
  std::vector<int> counts;
};

class ResourceLineTest : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(ResourceLineTest, WritesOneLinePerResource) {
  MapFolder map;
  Session session;
  ASSERT_EQ(session.Open(SimpleMap(map, "", kMothershipAtOrigin, GetParam().resources)),
            std::nullopt);
  EXPECT_EQ(Between(session.Script(), "function DetermChunk()\r\n\r\n", "\r\nend\r\n"),
            GetParam().lines);
  const auto& c = GetParam().counts;
  EXPECT_EQ(session.summary, (std::vector<std::string>{"1 Starting points found",
                                                       std::to_string(c[0]) + " Asteroids found",
                                                       std::to_string(c[1]) + " Dust clouds found",
                                                       std::to_string(c[2]) + " Nebulas found"}));
}

INSTANTIATE_TEST_SUITE_P(
    Resources, ResourceLineTest,
    ::testing::Values(
        ResourceCase{"", "", {0, 0, 0}},
        ResourceCase{"; nothing\r\nResources   Asteroid,1,2,3,a,b,5\r\nresources    Asteroid,1\r\n"
                     "Resources\tAsteroid,1,2,3,a,b,5\r\n",
                     "",
                     {0, 0, 0}},
        // Field 6 as read, trailing zero kept; a digit may follow the prefix.
        ResourceCase{"Resources    Asteroid2,100,200,-50,C,d,1500.50\r\n",
                     "  addAsteroid(\"Asteroid_5\", {61.54,-30.77,123.08},1500.50, 0, 0, 0, 0)\r\n",
                     {1, 0, 0}},
        // Fields carry over from earlier lines of any kind; 7 and 8 print 0 until set.
        ResourceCase{
            "Resources    Asteroid,1,2,3,a,b,7\r\nResources    DustCloud,4,5,6\r\n"
            "Resources    Asteroid\r\nResources    Nebula\r\n",
            "  addAsteroid(\"Asteroid_5\", {0.6154,1.8462,1.2308},7, 0, 0, 0, 0)\r\n"
            "  addDustCloud(\"polySurface8\", \"DustCloud_NoRes3\", {2.4616,3.6924,3.077}, "
            "{1, 1, 1, 1}, 0, 0)\r\n"
            "  addAsteroid(\"Asteroid_1\", {2.4616,3.6924,3.077},7, 0, 0, 0, 0)\r\n"
            "  addNebula(\"polySurface8\", \"M11_Bentusi_Debris\", {2.4616,3.6924,3.077}, "
            "{1, 1, 1, 1}, 0, 0)\r\n",
            {2, 1, 1}},
        ResourceCase{
            "Resources    Nebula,1,1,1,a,b,c,100,200\r\nResources    DustCloud,2,2,2\r\n",
            "  addNebula(\"polySurface8\", \"M11_Bentusi_Debris\", {0.6154,0.6154,0.6154}, "
            "{1, 1, 1, 1}, 61.54, 123.08)\r\n"
            "  addDustCloud(\"polySurface8\", \"DustCloud_NoRes3\", {1.2308,1.2308,1.2308}, "
            "{1, 1, 1, 1}, 61.54, 123.08)\r\n",
            {0, 1, 1}}));

TEST(ResourceScan, ANonNumberEndsTheOpenBeforeItsLine) {
  MapFolder map;
  Session session;
  const auto error =
      session.Open(SimpleMap(map, "", kMothershipAtOrigin,
                             "Resources    DustCloud,1,2,3\r\nResources    Nebula,1,x,3\r\n"));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "res.missphere:2: field 2 is not a number: \"x\"");
  EXPECT_TRUE(session.Script().ends_with("{1, 1, 1, 1}, 0, 0)\r\n"));
  EXPECT_EQ(session.summary, std::vector<std::string>{"1 Starting points found"});
}

TEST(ResourceScan, AsteroidTypesFollowOneGeneratorAcrossOpens) {
  std::string rocks;
  for (int i = 0; i < 50; ++i) rocks += "Resources    Asteroid,1,1,1,a,b,5\r\n";
  auto types = [](const std::string& script) {
    std::string found;
    for (std::size_t at = script.find("Asteroid_"); at != std::string::npos;
         at = script.find("Asteroid_", at + 1)) {
      found += script[at + 9];
    }
    return found;
  };
  MapFolder map;
  const auto level = SimpleMap(map, "", kMothershipAtOrigin, rocks);
  Session first;
  ASSERT_EQ(first.Open(level), std::nullopt);
  const std::string a = types(first.Script());
  ASSERT_EQ(first.Open(level), std::nullopt);
  const std::string b = types(first.Script());
  Session second;
  ASSERT_EQ(second.Open(level), std::nullopt);
  EXPECT_EQ(types(second.Script()), a) << "a new run starts the same sequence";
  EXPECT_NE(a, b) << "the generator carries on from Open to Open";
  EXPECT_EQ(a.size(), 50u);
  EXPECT_EQ(a.find_first_not_of("12345"), std::string::npos);
  for (char type = '1'; type <= '5'; ++type) EXPECT_NE((a + b).find(type), std::string::npos);
}

TEST(ResourceScan, WorldBoundsNeedTheirValues) {
  MapFolder map;
  Session session;
  ASSERT_EQ(session.Open(SimpleMap(map)), std::nullopt);
  EXPECT_NE(session.Script().find("setWorldBoundsInner({0, 0, 0}, {0, 0, 61.54})"),
            std::string::npos);
  const auto error = session.Open(SimpleMap(map, "smUniverseSizeX    wide\r\n"));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "map.level:4: smUniverseSizeX is not a number: \"wide\"");
}

TEST(ConversionPass, EachOpenStartsFromACleanMap) {
  MapFolder first;
  MapFolder second;
  Session session;
  ScratchDir out;
  ASSERT_EQ(session.Open(SimpleMap(first, "smZoomMax 5000\r\nsmZoomMin 5000\r\n", kMothership,
                                   "Resources    Asteroid,1,2,3,a,b,5,7,8\r\n")),
            std::nullopt);
  // The second map has no zoom lines, and its cloud gives no position or size.
  ASSERT_EQ(session.Open(SimpleMap(second, "", kMothership, "Resources    DustCloud\r\n")),
            std::nullopt);
  ASSERT_EQ(session.Convert(out / "x.level"), std::nullopt);
  const std::string script = ReadFile(out / "x.level");
  EXPECT_NE(script.find("DustCloud_NoRes3\", {0,0,0}, {1, 1, 1, 1}, 0, 0)"), std::string::npos)
      << script;
  EXPECT_NE(script.find("setSensorsManagerCameraDistances(0, 0)"), std::string::npos);

  // Nor does the first map's asteroid size stand in for a missing one.
  const auto no_size =
      session.Open(SimpleMap(second, "", kMothership, "Resources    Asteroid\r\n"));
  ASSERT_TRUE(no_size.has_value());
  EXPECT_EQ(no_size->Message(),
            "res.missphere:1: asteroid line has no field 6 and no earlier asteroid line gave one");

  // Nor does an earlier map's smUniverseSizeY or resource file stand in.
  const auto no_bounds = session.Open(first.Level(kSpheres));
  ASSERT_TRUE(no_bounds.has_value());
  EXPECT_EQ(no_bounds->Message(), "map.level: smUniverseSizeY is missing");
  const auto no_resources = session.Open(
      first.Level("MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0\r\n"));
  ASSERT_TRUE(no_resources.has_value());
  EXPECT_EQ(no_resources->Message(),
            "map.level: no resource file is named (no MissionSphere line has a ResourceSphere "
            "field)");
}

TEST(ConversionPass, AMissingLevelFileDeletesTheOldWorkingFile) {
  MapFolder map;
  Session session;
  ASSERT_EQ(session.Open(SimpleMap(map)), std::nullopt);
  const auto error = session.Open(map.path() / "nope.level");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "nope.level: level file not found");
  EXPECT_FALSE(std::filesystem::exists(session.working_file));
  EXPECT_EQ(session.state.MapOpened, 1);
  EXPECT_TRUE(session.summary.empty());

  const auto folder = session.Open(map.path());
  ASSERT_TRUE(folder.has_value());
  EXPECT_TRUE(folder->Message().ends_with(": is a folder, not a level file"));
}

#ifdef __linux__
std::size_t OpenFileCount() {
  return static_cast<std::size_t>(std::distance(
      std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

TEST(ConversionPass, FailuresCloseEveryFile) {
  MapFolder map;
  Session session;
  ScratchDir out;
  const std::size_t before = OpenFileCount();
  for (const std::string& resources : {std::string("Resources    Asteroid,x\r\n"),
                                       std::string("Resources    Asteroid,1,2,3\r\n")}) {
    ASSERT_TRUE(session.Open(SimpleMap(map, "", kMothership, resources)).has_value());
    EXPECT_EQ(OpenFileCount(), before);
  }
  ASSERT_TRUE(session.Open(SimpleMap(map, "", "Ships,x,0,0,0,R1,Mothership\r\n")).has_value());
  EXPECT_EQ(OpenFileCount(), before);
  ASSERT_EQ(session.Open(SimpleMap(map)), std::nullopt);
  ASSERT_EQ(session.Convert(out / "x.level"), std::nullopt);
  EXPECT_EQ(OpenFileCount(), before);
}
#endif

}  // namespace
}  // namespace quarvel
