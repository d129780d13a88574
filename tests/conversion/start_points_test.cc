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
        // A heading beyond 16 bits is the same turn within a circle; one
        // inside them stands as written.
        ShipCase{"Ships,0,0,0,75000.0,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {0.6154, 0, 0}, {0, 120, 0})\r\n"},
        ShipCase{"Ships,0,0,0,-40000,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {0.6154, 0, 0}, {0, -40, 0})\r\n"},
        ShipCase{"Ships,0,0,0,32767,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {0.6154, 0, 0}, {0, 32767, 0})\r\n"},
        ShipCase{"Ships,0,0,0,-32768,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {0.6154, 0, 0}, {0, -32768, 0})\r\n"},
        ShipCase{"Ships,0,0,0,32768,R1,Mothership\r\n",
                 "  addPoint(\"StartPos0\", {0.6154, 0, 0}, {0, 8, 0})\r\n"},
        // Without a mothership, univFindBackupMothership's pick: the first
        // carrier or ship of the mothership class, in file order.
        ShipCase{"Ships,1,0,0,0,R1,Scout,1\r\nShips,3,0,0,0,P1,P1Mothership,1\r\n"
                 "Ships,5,0,0,0,R1,Carrier,1\r\n",
                 "  addPoint(\"StartPos0\", {2.4616, 0, 0}, {0, 0, 0})\r\n"},
        ShipCase{"Ships,1,0,0,0,R1,Scout,1\r\nShips,5,0,0,7,RACE_SECT,sCarrier,1\r\n",
                 "  addPoint(\"StartPos0\", {3.6924, 0, 0}, {0, 7, 0})\r\n"},
        // scriptSetShipsCB makes no ship of a line of count 0, and the
        // mothership only of a line of one; of more, the first is a backup.
        ShipCase{"Ships,1,0,0,0,R1,Scout,0\r\nShips,2,0,0,0,R1,Carrier,0\r\n"
                 "Ships,4,0,0,3,R1,Scout,2\r\n",
                 "  addPoint(\"StartPos0\", {3.077, 0, 0}, {0, 3, 0})\r\n"},
        ShipCase{"Ships,1,0,0,0,R1,Mothership,1\r\nShips,9,0,0,0,R1,Mothership,2\r\n",
                 "  addPoint(\"StartPos0\", {1.2308, 0, 0}, {0, 0, 0})\r\n"},
        ShipCase{"Ships,1,0,0,0,R1,Scout,1\r\nShips,9,0,0,0,R1,Mothership,2\r\n",
                 "  addPoint(\"StartPos0\", {6.154, 0, 0}, {0, 0, 0})\r\n"},
        ShipCase{"Ships,9,0,0,0,R1,Mothership,0\r\nShips,1,0,0,0,R1,Scout,1\r\n",
                 "  addPoint(\"StartPos0\", {1.2308, 0, 0}, {0, 0, 0})\r\n"},
        // It drops a "?" that opens the value; "%f" takes "+" as a sign,
        // also between two numbers written together.
        ShipCase{"Ships ?,4,0,0,5,R1,Mothership,1\r\n",
                 "  addPoint(\"StartPos0\", {3.077, 0, 0}, {0, 5, 0})\r\n"},
        ShipCase{"Ships,-5000.0+100.0,0,+90,R1,Mothership,1\r\n",
                 "  addPoint(\"StartPos0\", {-3076.3846, 0, 61.54}, {0, 90, 0})\r\n"},
        // Where the game stops, the conversion does: a parade before the
        // player's mothership (scriptSetShipsCB's dbgFatal), a line of many
        // motherships being none; a position it cannot read, on any line.
        ShipCase{
            "Ships,1,0,0,0,R1,Scout,1,PARADE_FORMATION|?|?\r\nShips,2,0,0,0,R1,Mothership,1\r\n",
            "error:m0.missphere:1: a ship in PARADE_FORMATION before its player has a "
            "mothership"},
        ShipCase{"Ships,2,0,0,0,R1,Mothership,50\r\nShips,1,0,0,0,R1,Scout,5,PARADE_FORMATION\r\n",
                 "error:m0.missphere:2: a ship in PARADE_FORMATION before its player has a "
                 "mothership"},
        ShipCase{"Ships,2,0,0,0,R1,Mothership,1\r\nShips,1,0,0,0,R1,Scout,5,PARADE_FORMATION\r\n",
                 "  addPoint(\"StartPos0\", {1.8462, 0, 0}, {0, 0, 0})\r\n"},
        ShipCase{"Ships,2,0,0,0,R1,Mothership,1\r\nShips,x,0,0,0,R1,Scout,1\r\n",
                 "error:m0.missphere:2: field 1 is not a number: \"x\""},
        // "%f" reads the number that starts a word and the rest as the next
        // field: only as the start would such a word be refused.
        ShipCase{"Ships,2,0,0,0,R1,Mothership,1\r\nShips,1,0,0,-135.RACE_SECT,sRecon,5\r\n",
                 "  addPoint(\"StartPos0\", {1.8462, 0, 0}, {0, 0, 0})\r\n"}));

struct TurnCase {
  std::string first_line;  // of the level file: "" or the editor's mark
  std::string sphere;      // the player's sphere line after its key
  std::string ship;        // the mothership's position and heading
  std::string start_point;
};

class StartPointsTurnedSphereTest : public ::testing::TestWithParam<TurnCase> {};

// Outside the editor's maps, scriptSetShipsCB turns a ship's position about
// Z by its sphere's rotation, adds the sphere's position and turns the
// heading alike; scriptSetMissionSphereCB makes a rotation of 1000 or more
// the turn that faces the sphere's place from the origin, less a quarter.
// Either layout of the sphere line reads the same (a number third: none of
// the kind).
TEST_P(StartPointsTurnedSphereTest, TurnsAndMovesTheStart) {
  const TurnCase& c = GetParam();
  MapFolder map;
  Session session;
  map.File("m0.missphere", "Ships," + c.ship + ",R1,Mothership,1\r\n").File("res.missphere", "");
  ASSERT_EQ(
      session.Open(map.Level(
          c.first_line + "MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?\r\n" +
          "MissionSphere    " + c.sphere + "\r\n" + std::string(kBounds))),
      std::nullopt);
  EXPECT_EQ(Between(session.Script(), "function DetermChunk()\r\n\r\n", "\r\nend\r\n"),
            c.start_point);
}

INSTANTIATE_TEST_SUITE_P(
    Spheres, StartPointsTurnedSphereTest,
    ::testing::Values(TurnCase{"", "0,R1,Mothership,1000,0,0,30000,90,m0.missphere,0", "100,0,0,10",
                               "  addPoint(\"StartPos0\", {615.4, 0, 61.54}, {0, 100, 0})\r\n"},
                      TurnCase{"", "0,R1,1000,0,0,30000,90,m0.missphere,0", "100,0,0,10",
                               "  addPoint(\"StartPos0\", {615.4, 0, 61.54}, {0, 100, 0})\r\n"},
                      TurnCase{"", "0,R1,1000,0,0,30000,0,m0.missphere,0", "100,0,0,10",
                               "  addPoint(\"StartPos0\", {676.94, 0, 0}, {0, 10, 0})\r\n"},
                      // Facing the origin from (0, 5000) is no turn; from (5000, 0) a
                      // quarter turn back.
                      TurnCase{"", "0,R1,0,5000,0,12000,1000,m0.missphere,800", "100,0,0,10",
                               "  addPoint(\"StartPos0\", {61.54, 0, 3077}, {0, 10, 0})\r\n"},
                      TurnCase{"", "0,R1,5000,0,0,12000,1000.0,m0.missphere,800", "100,0,0,10",
                               "  addPoint(\"StartPos0\", {3077, 0, -61.54}, {0, -80, 0})\r\n"},
                      // The editor's maps place ships as written.
                      TurnCase{"; MissionMan\r\n",
                               "0,R1,Mothership,1000,0,0,30000,90,m0.missphere,0", "100,0,0,10",
                               "  addPoint(\"StartPos0\", {61.54, 0, 0}, {0, 10, 0})\r\n"},
                      TurnCase{"; MissionMan\r\n", "0,R1,1000,0,0,30000,90,m0.missphere,0",
                               "100,0,0,10",
                               "  addPoint(\"StartPos0\", {61.54, 0, 0}, {0, 10, 0})\r\n"}));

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
