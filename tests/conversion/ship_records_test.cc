// Ship lines as the game's scriptSetShipsCB reads them.
#include "conversion/ship_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "conversion/conversion_error.h"

namespace quarvel {
namespace {

const std::filesystem::path kFile = "m.missphere";

Fields ShipFields(const std::string& line, std::string& scratch) {
  Fields fields;
  EXPECT_TRUE(ReadShipLine(line, {kFile, 1}, scratch, fields)) << line;
  return fields;
}

TEST(ShipRecordsRead, DropsALeadingUnknownAndTakesPlusAsASign) {
  std::string scratch;
  // "?" that opens the value is dropped, not read as 0: nothing shifts.
  EXPECT_EQ(ShipFields("Ships ?,4,5,6,7,R1,Scout,1", scratch),
            (Fields{"Ships", "4", "5", "6", "7", "R1", "Scout", "1"}));
  EXPECT_EQ(ShipFields("Ships ?4,5,6,?,R1,Scout,?", scratch),
            (Fields{"Ships", "4", "5", "6", "0", "R1", "Scout", "0"}));
  EXPECT_EQ(ShipFields("Ships -5000.0+100.0,+0,+90,R1,Scout", scratch),
            (Fields{"Ships", "-5000.0", "100.0", "0", "90", "R1", "Scout"}));
  // A "+" that is no number's sign stays, for its reader to refuse.
  EXPECT_EQ(ShipFields("Ships +,1,2,3,R1,+Scout", scratch),
            (Fields{"Ships", "+", "1", "2", "3", "R1", "+Scout"}));
  Fields fields;
  EXPECT_FALSE(ReadShipLine("Resources    Asteroid,1,2,3", {kFile, 1}, scratch, fields));
}

struct CountCase {
  std::string line;
  std::int64_t count;
};

class ShipRecordsCountTest : public ::testing::TestWithParam<CountCase> {};

// "%d" into the game's unsigned count.
TEST_P(ShipRecordsCountTest, IsWhatTheGameMakes) {
  std::string scratch;
  EXPECT_EQ(ShipCount(ShipFields(GetParam().line, scratch)), GetParam().count);
}

constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Lines, ShipRecordsCountTest,
    ::testing::Values(
        CountCase{"Ships 0,0,0,0,R1,Scout", 1}, CountCase{"Ships 0,0,0,0,R1,Scout,1", 1},
        CountCase{"Ships 0,0,0,0,R1,Scout,0", 0}, CountCase{"Ships 0,0,0,0,R1,Scout,?", 0},
        CountCase{"Ships 0,0,0,0,R1,Scout,12", 12}, CountCase{"Ships 0,0,0,0,R1,Scout,+3", 3},
        CountCase{"Ships 0,0,0,0,R1,Scout,5.0", 5}, CountCase{"Ships 0,0,0,0,R1,Scout,-1", kHuge},
        CountCase{"Ships 0,0,0,0,R1,Scout,99999999999999999999999", kHuge},
        CountCase{"Ships 0,0,0,0,R1,Scout,BROAD_FORMATION", 1}));

TEST(ShipRecordsTypes, MothershipsBackupsAndFlagsAsTheGameNamesThem) {
  std::string scratch;
  const auto type = [&](const std::string& name) {
    return ShipFields("Ships 0,0,0,0,R1," + name + ",1", scratch);
  };
  for (const std::string name : {"Mothership", "MOTHERSHIP", "sMothership"}) {
    EXPECT_TRUE(IsMothershipType(type(name))) << name;
    EXPECT_TRUE(IsBackupMothershipType(type(name))) << name;
  }
  // univFindBackupMothership: a carrier or a ship of the mothership class.
  for (const std::string name : {"Carrier", "sCarrier", "P1Mothership", "p2mothership",
                                 "P3Megaship", "FloatingCity", "HeadShotAsteroid"}) {
    EXPECT_FALSE(IsMothershipType(type(name))) << name;
    EXPECT_TRUE(IsBackupMothershipType(type(name))) << name;
  }
  for (const std::string name : {"Scout", "HeavyCruiser", "Mothership2", "trFloatingCity"}) {
    EXPECT_FALSE(IsBackupMothershipType(type(name))) << name;
  }
  const auto flags = [&](const std::string& words) {
    return ShipFields("Ships 0,0,0,0,R1,Scout,1," + words, scratch);
  };
  EXPECT_TRUE(IsMarkedAsMothership(flags("NULL_FORMATION|useasmothership|?")));
  EXPECT_TRUE(IsInParade(flags("PARADE_FORMATION|?|?")));
  // The game compares the formation exactly, the mark in any case.
  EXPECT_FALSE(IsInParade(flags("parade_formation|?|?")));
  EXPECT_FALSE(IsInParade(flags("PARADE_FORMATIONS")));
  EXPECT_FALSE(IsMarkedAsMothership(flags("NULL_FORMATION")));
  EXPECT_FALSE(IsInParade(ShipFields("Ships 0,0,0,0,R1,Scout,1", scratch)));
}

struct PlaceCase {
  std::string line;
  std::string message;  // "" when the game reads it
};

class ShipRecordsPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

// The game stops where its "%f" finds no number for the position or
// heading: it then reads the race from the wrong place.
TEST_P(ShipRecordsPlaceTest, FailsWhereTheGameStops) {
  std::string scratch;
  Fields fields;
  const auto check = [&] { CheckShipLine(GetParam().line, {kFile, 3}, scratch, fields); };
  if (GetParam().message.empty()) {
    EXPECT_NO_THROW(check());
    return;
  }
  try {
    check();
    ADD_FAILURE() << "no failure";
  } catch (const ConversionFailure& failure) {
    EXPECT_EQ(failure.error().Message(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ShipRecordsPlaceTest,
    ::testing::Values(
        PlaceCase{"Ships     ,1.0,2.0,3.0,0.0,RACE_DERELICT,dCrystal0,1", ""},
        PlaceCase{"Ships     ,1.0,2.0,3.0,-135.RACE_SECT,sRecon,5", ""},
        PlaceCase{"  Resources    Asteroid,x", ""}, PlaceCase{"; Ships x", ""},
        PlaceCase{"Ships     ,1.0,2.0,3.0,RACE_DERELICT,dCrystal0,1",
                  "m.missphere:3: field 4 is not a number: \"RACE_DERELICT\""},
        PlaceCase{"Ships     ,x,2.0,3.0,0,R1,Scout,1",
                  "m.missphere:3: field 1 is not a number: \"x\""},
        PlaceCase{"Ships 1,2", "m.missphere:3: field 3 is missing (the line has fields 0 to 2)"},
        // "%f" reads on from where a number ends: an exponent, the heading
        // "0." of "0.-60" and then "-60" as the race, where it stops.
        PlaceCase{"Ships 1e3,2,3E-2,4,R1,Scout,1", ""},
        PlaceCase{"Ships     ,-4000.0,60000.0,3000.0,0.-60,R1,ResearchShip,4",
                  "m.missphere:3: field 4 is not a number: \"0.-60\""},
        PlaceCase{"Ships     ,-27811.-85595,0.0,0.0,72.0,R1,Mothership,1",
                  "m.missphere:3: field 1 is not a number: \"-27811.-85595\""},
        PlaceCase{"Ships 1.0abc,2,3,4,R1,Scout",
                  "m.missphere:3: field 1 is not a number: \"1.0abc\""},
        PlaceCase{"Ships 1,2,3,4,72.0,Mothership",
                  "m.missphere:3: field 5 is a number where the race belongs: \"72.0\""}));

}  // namespace
}  // namespace quarvel
