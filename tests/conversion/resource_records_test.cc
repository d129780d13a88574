// Resource records, their carried-over fields and their script lines.
#include "conversion/resource_records.h"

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

// Checks that resource lines become addAsteroid, addDustCloud and addNebula calls in the script,
// and that the summary counts them. Each test builds a map in memory, opens it in a session and
// then reads the session's script and summary, which are filled by Open. A session keeps its
// random generator from one Open to the next, so the asteroid types expected here depend on how
// many asteroids it has met before. The remaining tests cover a failing line, that generator and
// the order in which sphere files are read.
struct ResourceCase {
  std::string resources;
  std::string lines;  // the resource lines written
  // In the summary's order: asteroids, dust clouds, nebulas.
  std::vector<int> counts;
};

class ResourceRecordsLineTest : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(ResourceRecordsLineTest, WritesOneLinePerResource) {
  MapFolder map;
  // A new session for each case restarts the draws: the first asteroid is then Asteroid_5 and the
  // second Asteroid_1. A session shared between cases would break the expected lines.
  Session session;
  ASSERT_EQ(session.Open(SimpleMap(map, "", kMothershipAtOrigin, GetParam().resources)),
            std::nullopt);
  // The mothership at the origin keeps the text before the resource lines constant, so it can
  // serve as a marker. What is left between the markers must match in full, so an extra line fails
  // the case too.
  EXPECT_EQ(
      Between(session.Script(),
              "function DetermChunk()\r\n\r\n  addPoint(\"StartPos0\", {0, 0, 0}, {0, 0, 0})\r\n",
              "\r\nend\r\n"),
      GetParam().lines);
  const auto& c = GetParam().counts;
  EXPECT_EQ(session.summary, (std::vector<std::string>{"1 Starting points found",
                                                       std::to_string(c[0]) + " Asteroids found",
                                                       std::to_string(c[1]) + " Dust clouds found",
                                                       std::to_string(c[2]) + " Nebulas found"}));
}

INSTANTIATE_TEST_SUITE_P(
    Resources, ResourceRecordsLineTest,
    ::testing::Values(
        ResourceCase{"", "", {0, 0, 0}},
        // The key is the first word, exact; the type any case; blanks, tabs
        // and commas alike separate fields. A type the game has not is none.
        ResourceCase{"; Resources    Asteroid,1,2,3,a,b,5\r\nresources    Asteroid,1\r\n"
                     "Resources    Asteroid2,1,2,3,a,b,5\r\nResourcesAsteroid,1,2,3,a,b,5\r\n",
                     "",
                     {0, 0, 0}},
        ResourceCase{"Resources   asteroid,1,2,3,a,b,5\r\n Resources\tASTEROID\t1 2\t3,a,b,5\r\n",
                     "  addAsteroid(\"Asteroid_5\", {0.6154,1.8462,1.2308},5, 0, 0, 0, 0)\r\n"
                     "  addAsteroid(\"Asteroid_1\", {0.6154,1.8462,1.2308},5, 0, 0, 0, 0)\r\n",
                     {2, 0, 0}},
        // The game's gas clouds are dust clouds here; "?" is 0.
        ResourceCase{
            "Resources    GasCloud,1,2,3,a,b,?,100,200\r\n",
            "  addDustCloud(\"polySurface8\", \"DustCloud_NoRes3\", {0.6154,1.8462,1.2308}, "
            "{1, 1, 1, 1}, 61.54, 123.08)\r\n",
            {0, 1, 0}},
        // Field 6 as read, trailing zero kept.
        ResourceCase{"Resources    Asteroid,100,200,-50,C,d,1500.50\r\n",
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
            "Resources    Nebula,1,1,1,a,b,5,100,200\r\nResources    DustCloud,2,2,2\r\n",
            "  addNebula(\"polySurface8\", \"M11_Bentusi_Debris\", {0.6154,0.6154,0.6154}, "
            "{1, 1, 1, 1}, 61.54, 123.08)\r\n"
            "  addDustCloud(\"polySurface8\", \"DustCloud_NoRes3\", {1.2308,1.2308,1.2308}, "
            "{1, 1, 1, 1}, 61.54, 123.08)\r\n",
            {0, 1, 1}}));

TEST(ResourceRecordsScan, ANonNumberEndsTheOpenBeforeItsLine) {
  MapFolder map;
  Session session;
  const auto error =
      session.Open(SimpleMap(map, "", kMothershipAtOrigin,
                             "Resources    DustCloud,1,2,3\r\nResources    Nebula,1,x,3\r\n"));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "res.missphere:2: field 2 is not a number: \"x\"");
  // The cloud's line was written before the failure and stays, with nothing after it, not even the
  // function's end.
  EXPECT_TRUE(session.Script().ends_with("{1, 1, 1, 1}, 0, 0)\r\n"));
  // The counts of resources are missing although one cloud was written: a failed scan adds none to
  // the summary.
  EXPECT_EQ(session.summary, std::vector<std::string>{"1 Starting points found"});
}

TEST(ResourceRecordsScan, AsteroidTypesFollowOneGeneratorAcrossOpens) {
  std::string rocks;
  for (int i = 0; i < 50; ++i) rocks += "Resources    Asteroid,1,1,1,a,b,5\r\n";
  // Gathers the type digits in script order. The underscore keeps the search from matching the
  // call's own name, addAsteroid, and "Asteroid_" is nine characters long, so the digit stands at
  // + 9.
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
  // The same map again in the same session, so that a difference can come from the generator
  // alone.
  ASSERT_EQ(first.Open(level), std::nullopt);
  const std::string b = types(first.Script());
  Session second;
  ASSERT_EQ(second.Open(level), std::nullopt);
  EXPECT_EQ(types(second.Script()), a) << "a new run starts the same sequence";
  EXPECT_NE(a, b) << "the generator carries on from Open to Open";
  EXPECT_EQ(a.size(), 50u);
  EXPECT_EQ(a.find_first_not_of("12345"), std::string::npos);
  // The sequence is the same in every run, so finding all five types within these draws is not
  // left to chance.
  for (char type = '1'; type <= '5'; ++type) EXPECT_NE((a + b).find(type), std::string::npos);
}

}  // namespace
}  // namespace quarvel

namespace quarvel {
namespace {

// The game reads resource lines from every sphere's file, in the level
// file's order, whatever the sphere's kind; never from the level file.
TEST(ResourceRecordsScan, EverySphereFileGivesItsResources) {
  MapFolder map;
  map.File("m0.missphere", "Ships,0,0,0,0,R1,Mothership\r\nResources    Asteroid,1,0,0,a,b,1\r\n")
      .File("ring.missphere", "Resources    DustCloud,2,0,0,a,b,5,1,1\r\n")
      .File("more.missphere", "Resources    Nebula,3,0,0,a,b,5,1,1\r\n");
  Session session;
  ASSERT_EQ(session.Open(
                map.Level("MissionSphere    -1,?,resourcering,0,0,0,30000,0,ring.missphere,?\r\n"
                          "MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0\r\n"
                          "MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,more.missphere,?\r\n"
                          "Resources    Asteroid,9,9,9,a,b,9\r\n" +
                          std::string(kBounds))),
            std::nullopt);
  EXPECT_EQ(session.summary,
            (std::vector<std::string>{"1 Starting points found", "1 Asteroids found",
                                      "1 Dust clouds found", "1 Nebulas found"}));
  const std::string script = session.Script();
  const std::size_t cloud =
      script.find("addDustCloud(\"polySurface8\", \"DustCloud_NoRes3\", {1.2308,");
  const std::size_t rock = script.find("addAsteroid(\"Asteroid_5\", {0.6154,");
  const std::size_t nebula =
      script.find("addNebula(\"polySurface8\", \"M11_Bentusi_Debris\", {1.8462,");
  ASSERT_NE(cloud, std::string::npos);
  ASSERT_NE(rock, std::string::npos);
  ASSERT_NE(nebula, std::string::npos);
  EXPECT_LT(cloud, rock);
  EXPECT_LT(rock, nebula);
  EXPECT_EQ(script.find("{5.5386"), std::string::npos) << "the level file's own line is read";
}

// Outside the editor's maps, scriptSetResourcesCB turns each resource's
// position about Z by its sphere's rotation and adds the sphere's position;
// a sphere at the origin with no turn places as written, and so does any
// sphere of an editor-made map. Quarter turns are exact.
TEST(ResourceRecordsScan, SpheresTurnAndMoveTheirResources) {
  const std::string rocks =
      "Resources    Asteroid,100,0,-0.0,a,b,5\r\nResources    DustCloud,0,-200,7,a,b,5,10,20\r\n";
  const auto lines = [&](const std::string& first_line, const std::string& sphere) {
    MapFolder map;
    Session session;
    map.File("m0.missphere", kMothershipAtOrigin).File("res.missphere", rocks);
    EXPECT_EQ(session.Open(map.Level(
                  first_line + "MissionSphere    " + sphere + "\r\n" +
                  "MissionSphere    0,R1,Mothership,0,0,0,1,0,m0.missphere,0\r\n" + kBounds)),
              std::nullopt);
    return Between(session.Script(), "{0, 0, 0})\r\n", "\r\nend\r\n");
  };
  EXPECT_EQ(lines("", "-1,?,ResourceSphere,1000,0,50,30000,90,res.missphere,?"),
            "  addAsteroid(\"Asteroid_5\", {615.4,30.77,61.54},5, 0, 0, 0, 0)\r\n"
            "  addDustCloud(\"polySurface8\", \"DustCloud_NoRes3\", {738.48,35.0778,0}, "
            "{1, 1, 1, 1}, 6.154, 12.308)\r\n");
  // In the plain layout, facing the origin from (0, -2000): half a turn.
  EXPECT_EQ(lines("", "-1,?,0,-2000,0,30000,1000,res.missphere"),
            "  addAsteroid(\"Asteroid_5\", {-61.54,0,-1230.8},5, 0, 0, 0, 0)\r\n"
            "  addDustCloud(\"polySurface8\", \"DustCloud_NoRes3\", {0,4.3078,-1107.72}, "
            "{1, 1, 1, 1}, 6.154, 12.308)\r\n");
  const std::string as_written =
      "  addAsteroid(\"Asteroid_5\", {61.54,0,0},5, 0, 0, 0, 0)\r\n"
      "  addDustCloud(\"polySurface8\", \"DustCloud_NoRes3\", {0,4.3078,-123.08}, "
      "{1, 1, 1, 1}, 6.154, 12.308)\r\n";
  EXPECT_EQ(lines("", "-1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?"), as_written);
  EXPECT_EQ(lines("; MissionMan\r\n", "-1,?,ResourceSphere,1000,0,50,30000,90,res.missphere,?"),
            as_written);
}

}  // namespace
}  // namespace quarvel
