/*
 * Drives whole conversions through a Session: Open reads a level with its mission and resource
 * files and builds the script body and the summary, then Convert adds the closing part and saves
 * the result. The tests compare the script byte for byte, and reuse one session to show that
 * nothing of an earlier map stays behind. Others make Open fail, through missing files, bad lines
 * or lack of memory, and look at the message and at what is left on disk or open.
 */
#include "conversion/conversion_pass.h"

#include <gtest/gtest.h>

#include "tests/conversion/memory_map.h"
#include "tests/conversion/pass_runner.h"
#include "tests/support/map_builder.h"

namespace quarvel {
namespace {

using testing::CrLf;
using testing::Lines;
using testing::MapBuilder;
using testing::ReadFile;
using testing::ScratchDir;
using testing::Session;
using testing::WriteFile;

using testing::Between;
using testing::kBounds;
using testing::kMothership;
using testing::kSpheres;
using testing::SimpleMap;

TEST(ConversionPass, WritesTheWholeScript) {
  MapBuilder map;
  // Lengths are multiplied by 0.6154 and the last two coordinates change places: 1000,200,-300
  // becomes {615.4, -184.62, 123.08}, while the angle 90 stays as it is. In the second file the
  // Scout comes first, yet the starting point is taken from the Mothership line. The Nebula line
  // has no values of its own and is written with the position and sizes of the dust cloud before
  // it.
  map.File("m0.missphere", CrLf({"; player 0", "Ships,1000,200,-300,90,R1,Mothership,1"}))
      .File("m1.missphere", CrLf({"Ships,1,2,3,4,R1,Scout,1", "Ships,0,0,0,4,R1,Mothership,1"}))
      .File("res.missphere",
            CrLf({"Resources    Asteroid,100,200,-50,Cylinder,x,40",
                  "Resources    DustCloud,1,2,3,Sphere,d,5,2500,5000", "Resources    Nebula"}));
  // Covers loose spelling: a description with and without a blank after the colon, and a value
  // with trailing blanks. The maximum zoom stands before the minimum, yet the script gives the
  // minimum first: 2500 * 0.6154 = 1538.5, then 5000 * 0.6154 = 3077.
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
  // Convert supplies the lines from loadBackground on; what stands above them was already written
  // by Open.
  ASSERT_EQ(session.Convert(out / "duel.level", "planet", "battle_01"), std::nullopt);
  const std::string expected = CrLf({
      "levelDesc = \"Two bases\"",
      "levelDesc = \"x\"",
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
      "  addPoint(\"StartPos1\", {0, 0, 0}, {0, 4, 0})",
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
  // The session's own script must hold the same text as the saved file, closing part included.
  EXPECT_EQ(session.Script(), expected);
}

TEST(ConversionPass, EachOpenStartsFromACleanMap) {
  MapBuilder first;
  MapBuilder second;
  Session session;
  ScratchDir out;
  // Gives the session values that could leak: both zoom limits, a position, and an asteroid size
  // of 5 in field 6, counting from 0.
  ASSERT_EQ(session.Open(SimpleMap(first, "smZoomMax 5000\r\nsmZoomMin 5000\r\n", kMothership,
                                   "Resources    Asteroid,1,2,3,a,b,5,7,8\r\n")),
            std::nullopt);
  // The second map has no zoom lines, and its cloud gives no position or size.
  ASSERT_EQ(session.Open(SimpleMap(second, "", kMothership, "Resources    DustCloud\r\n")),
            std::nullopt);
  ASSERT_EQ(session.Convert(out / "x.level"), std::nullopt);
  const std::string script = ReadFile(out / "x.level");
  // Zeros stand in for what the cloud line leaves out, not the 1,2,3 or the sizes of the first
  // map.
  EXPECT_NE(script.find("DustCloud_NoRes3\", {0,0,0}, {1, 1, 1, 1}, 0, 0)"), std::string::npos)
      << script;
  EXPECT_NE(script.find("setSensorsManagerCameraDistances(0, 0)"), std::string::npos);

  // Nor does the first map's asteroid size stand in for a missing one.
  const auto no_size =
      session.Open(SimpleMap(second, "", kMothership, "Resources    Asteroid\r\n"));
  ASSERT_TRUE(no_size.has_value());
  // Within one map an asteroid line may take its size from an earlier one. This is the map's
  // first, so there is nothing to fall back on and Open fails.
  EXPECT_EQ(no_size->Message(),
            "res.missphere:1: asteroid line has no field 6 and no earlier asteroid line gave one");

  // Nor does an earlier map's smUniverseSizeY or resource file stand in: a
  // map without a resource sphere has the resources of its other spheres.
  const auto no_bounds = session.Open(first.Level(kSpheres));
  ASSERT_TRUE(no_bounds.has_value());
  EXPECT_EQ(no_bounds->Message(), "map.level: smUniverseSizeY is missing");
  const auto no_resources = session.Open(
      first.Level("MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0\r\n"));
  ASSERT_TRUE(no_resources.has_value());
  EXPECT_EQ(no_resources->Message(), "map.level: smUniverseSizeY is missing");
  ASSERT_EQ(session.Open(first.Level("MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0"
                                     "\r\nsmUniverseSizeY 1\r\n")),
            std::nullopt);
  // The first map's folder still holds a resource file with an asteroid, but this level does not
  // name it, so the count must be 0.
  EXPECT_EQ(session.summary[1], "0 Asteroids found");
}

TEST(ConversionPass, AMissingLevelFileDeletesTheOldWorkingFile) {
  MapBuilder map;
  Session session;
  // A successful Open comes first, so that there is a working file, a completed state and a
  // summary for the failure to clear.
  ASSERT_EQ(session.Open(SimpleMap(map)), std::nullopt);
  const auto error = session.Open(map.folder() / "nope.level");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "nope.level: level file not found");
  EXPECT_FALSE(std::filesystem::exists(session.working_file));
  EXPECT_FALSE(session.state.open.completed);
  EXPECT_TRUE(session.summary.empty());

  const auto folder = session.Open(map.folder());
  ASSERT_TRUE(folder.has_value());
  // Only the end is compared, because the start of the message depends on the name of the scratch
  // folder.
  EXPECT_TRUE(folder->Message().ends_with(": is a folder, not a level file"));
}

#ifdef __linux__
// Each entry of /proc/self/fd is one open descriptor. Listing the folder opens one more, which is
// counted every time and so cancels out when two counts are compared.
std::size_t OpenFileCount() {
  return static_cast<std::size_t>(std::distance(
      std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

TEST(ConversionPass, FailuresCloseEveryFile) {
  MapBuilder map;
  Session session;
  ScratchDir out;
  const std::size_t before = OpenFileCount();
  // The first line fails on its position, the second has a good position but no size. Both stop
  // the pass while it is working through the resource file.
  for (const std::string& resources : {std::string("Resources    Asteroid,x\r\n"),
                                       std::string("Resources    Asteroid,1,2,3\r\n")}) {
    ASSERT_TRUE(session.Open(SimpleMap(map, "", kMothership, resources)).has_value());
    EXPECT_EQ(OpenFileCount(), before);
  }
  // Here the bad number is in the mission file, so a different reader has to be closed.
  ASSERT_TRUE(session.Open(SimpleMap(map, "", "Ships,x,0,0,0,R1,Mothership\r\n")).has_value());
  EXPECT_EQ(OpenFileCount(), before);
  // A complete run on the same session must return to the same count as the failures do.
  ASSERT_EQ(session.Open(SimpleMap(map)), std::nullopt);
  ASSERT_EQ(session.Convert(out / "x.level"), std::nullopt);
  EXPECT_EQ(OpenFileCount(), before);
}
#endif

// The system's files, with every open for reading out of memory.
class OutOfMemoryFileSystem : public platform::FileSystemWrapper {
 public:
  OutOfMemoryFileSystem() : FileSystemWrapper(platform::SystemFileSystem()) {}
  std::unique_ptr<platform::InputFile> OpenForReading(const std::filesystem::path&,
                                                      std::error_code&) override {
    // Throws instead of setting the error code, as a failed allocation would, so Open has to catch
    // the exception and turn it into an error.
    throw std::bad_alloc();
  }
};

// Said in words, not as the exception's own name.
TEST(ConversionPass, RunningOutOfMemoryIsSaidInWords) {
  MapBuilder map;
  const std::filesystem::path level = SimpleMap(map);
  // Declared before the session, which keeps a pointer to it, so that it is destroyed after the
  // session.
  OutOfMemoryFileSystem files;
  Session session;
  session.files = &files;
  const auto error = session.Open(level);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "map.level: not enough memory");
}

}  // namespace
}  // namespace quarvel
