// Start points from the mothership lines of the mission files.
#include "conversion/start_points.h"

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

struct ShipCase {
  std::string mission;
  std::string start_point;  // the addPoint line, "" for none, or "error:" and the message
};

class StartPointsShipLineTest : public ::testing::TestWithParam<ShipCase> {};

TEST_P(StartPointsShipLineTest, GivesTheStartPoint) {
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
    Missions, StartPointsShipLineTest,
    ::testing::Values(
        ShipCase{"Ships,999,200,-300,90,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {615.4, -184.62, 123.08}, {0, 90, 0})\r\n"},
        // No mothership line and no backup: the first ship the game makes
        // (scriptSetShipsCB); no ship at all leaves nowhere to start.
        ShipCase{"Ships,1,2,3,4,R1,Scout\r\n",
                 "  addPoint(\"StartPos0\", {1.2308, 1.8462, 1.2308}, {0, 4, 0})\r\n"},
        // The last mothership line counts.
        ShipCase{"Ships,1,0,0,0,R1,Mothership\r\nShips,4,0,0,5,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {3.077, 0, 0}, {0, 5, 0})\r\n"},
        // 1 + 2.5 = 3.5 goes to 4; a heading of 90.5 to 90, 91.5 to 92.
        ShipCase{"Ships,2.5,0,0,90.5,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {2.4616, 0, 0}, {0, 90, 0})\r\n"},
        ShipCase{"Ships,0,0,0,91.5,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {0.6154, 0, 0}, {0, 92, 0})\r\n"},
        // The game puts a mothership at the origin there: its start is there too.
        ShipCase{"Ships,-1,0,0,45,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {0, 0, 0}, {0, 45, 0})\r\n"},
        ShipCase{"Ships,-1,5,0,7,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {0, 0, 3.077}, {0, 7, 0})\r\n"},
        ShipCase{"Ships,-1,0,5,7,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {0, 3.077, 0}, {0, 7, 0})\r\n"},
        // The key is the first word, exact; the ship type is any case, padded.
        ShipCase{"ShipsXYZ,1,0,0,0,R1,Mothership\r\n ships,9,9,9,9,R1,Mothership\r\n",
                 "error:map.level:2: no ship to start at: player 0"},
        ShipCase{"  Ships,1,0,0,0,R1, MOTHERSHIP \r\n",
                 "  addPoint(\"StartPos0\", {1.2308, 0, 0}, {0, 0, 0})\r\n"},
        // Blanks or tabs in place of commas, and "?" for 0.
        ShipCase{"Ships\t3  ?\t0   ?  R1   Mothership   1   NULL_FORMATION\r\n",
                 "  addPoint(\"StartPos0\", {2.4616, 0, 0}, {0, 0, 0})\r\n"},
        // The expansion's mothership, a ship marked to serve as one, and
        // without either, the first carrier.
        ShipCase{"Ships,3,0,0,0,RACE_SECT,sMothership,1\r\n",
                 "  addPoint(\"StartPos0\", {2.4616, 0, 0}, {0, 0, 0})\r\n"},
        ShipCase{"Ships,3,0,0,0,R1,Carrier,1,NULL_FORMATION|?|?\r\n"
                 "Ships,5,0,0,0,R1,AttackBomber,80,useasmothership|?|?\r\n"
                 "Ships,7,0,0,0,R1,Scout,1,DELTA_FORMATION\r\n",
                 "  addPoint(\"StartPos0\", {3.6924, 0, 0}, {0, 0, 0})\r\n"},
        ShipCase{"Ships,3,0,0,0,R1,Scout,1\r\nShips,5,0,0,0,R1,Carrier,1\r\n"
                 "Ships,7,0,0,0,R1,Carrier,1\r\n",
                 "  addPoint(\"StartPos0\", {3.6924, 0, 0}, {0, 0, 0})\r\n"},
        // Two numbers written together, as the game reads them.
        ShipCase{"Ships,1.5-5,0,10,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {1.2308, 0, -3.077}, {0, 10, 0})\r\n"},
        // A heading beyond 16 bits is the same turn within a circle.
        ShipCase{"Ships,0,0,0,75000.0,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {0.6154, 0, 0}, {0, 120, 0})\r\n"},
        ShipCase{"Ships,0,0,0,-40000,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {0.6154, 0, 0}, {0, -40, 0})\r\n"}));

TEST(StartPointsPlayerBlocks, EditorMapsPlaceShipsAbsolutely) {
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

TEST(StartPointsPlayerBlocks, StartPositionsOutOfRangeFail) {
  MapFolder map;
  Session session;
  const auto error = session.Open(SimpleMap(map, "", "Ships,2147483647.5,0,0,0,R1,Mothership\r\n"));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "m0.missphere:1: field 1 is out of range: \"2147483647.5\"");
  const auto heading = session.Open(SimpleMap(map, "", "Ships,0,0,0,1e400,R1,Mothership\r\n"));
  ASSERT_TRUE(heading.has_value());
  EXPECT_EQ(heading->Message(), "m0.missphere:1: field 4 is not a number: \"1e400\"");
}

struct StartSumCase {
  std::string level_first_line;  // "" or the editor's mark
  std::string sphere;            // the sphere's position, X,Y,Z
  std::string ship;              // the ship's position, X,Y,Z
  std::string outcome;  // the start point's position in the script, or "error:" and the message
};

class StartPointsSumTest : public ::testing::TestWithParam<StartSumCase> {};

// A ship's place is its sphere's plus its own: a sum out of range is named
// as the sum, not as the field, which may fit.
TEST_P(StartPointsSumTest, NamesTheSumThatIsOutOfRange) {
  const StartSumCase& c = GetParam();
  MapFolder map;
  Session session;
  map.File("m0.missphere", "Ships," + c.ship + ",0,R1,Mothership\r\n").File("res.missphere", "");
  const auto error = session.Open(
      map.Level(c.level_first_line +
                "MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?\r\n"
                "MissionSphere    0,R1,Mothership," +
                c.sphere + ",30000,0,m0.missphere,0\r\n" + std::string(kBounds)));
  if (c.outcome.starts_with("error:")) {
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Message(), c.outcome.substr(6));
    return;
  }
  ASSERT_EQ(error, std::nullopt) << error->Message();
  EXPECT_EQ(Between(session.Script(), "addPoint(\"StartPos0\", ", ", {0,"), c.outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, StartPointsSumTest,
    ::testing::Values(
        StartSumCase{"", "-20000,0,0", "-2147483648,0,0",
                     "error:m0.missphere:1: field 1 plus its sphere's position is out of range: "
                     "\"-2147483648\" + -20000 = -2147503648"},
        StartSumCase{"", "0,0,20000", "0,0,2147463648",
                     "error:m0.missphere:1: field 3 plus its sphere's position is out of range: "
                     "\"2147463648\" + 20000 = 2147483648"},
        StartSumCase{"", "0,0,20000", "0,0,2147463647.5",
                     "error:m0.missphere:1: field 3 plus its sphere's position is out of range: "
                     "\"2147463647.5\" + 20000 = 2147483647.5"},
        // A field out of range by itself is named alone, with its sphere at 0.
        StartSumCase{"", "0,0,0", "0,-2147483649,0",
                     "error:m0.missphere:1: field 2 is out of range: \"-2147483649\""},
        // A sum that fits is the start, whatever the field alone.
        StartSumCase{"", "-20000,0,0", "-2147463648,0,0", "{-1321561436.9792, 0, 0}"},
        StartSumCase{"", "20000,0,0", "-2147483649,0,0", "{-1321549129.5946, 0, 0}"},
        // Editor-made maps place ships as they stand: there is no sum.
        StartSumCase{"; MissionMan\r\n", "-20000,0,0", "-2147483648,0,0",
                     "{-1321561436.9792, 0, 0}"}));

}  // namespace
}  // namespace quarvel
