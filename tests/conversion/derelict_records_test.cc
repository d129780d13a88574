// Derelict lines read as the game's scriptSetDerelictCB reads them.
#include "conversion/derelict_records.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/conversion_error.h"

namespace quarvel {
namespace {

const LineContext kWhere{"res.missphere", 7};

std::optional<DerelictRecord> Read(std::string_view line, std::string& scratch) {
  Fields fields;
  return ReadDerelictLine(line, kWhere, scratch, fields);
}

struct RecordCase {
  std::string line;
  std::string_view type;  // the game's name of it
  std::array<double, 3> position;
  double pitch, yaw;
};

class DerelictRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(DerelictRecordTest, ReadsTypePlaceAndTurns) {
  std::string scratch;
  const std::optional<DerelictRecord> record = Read(GetParam().line, scratch);
  ASSERT_TRUE(record.has_value());
  ASSERT_TRUE(record->type.has_value());
  EXPECT_EQ(record->type->name, GetParam().type);
  EXPECT_EQ(record->position, GetParam().position);
  EXPECT_EQ(record->pitch_degrees, GetParam().pitch);
  EXPECT_EQ(record->yaw_degrees, GetParam().yaw);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DerelictRecordTest,
    ::testing::Values(
        RecordCase{"Derelict    ScaffoldFingerB_scarred,-620.0,20.0,0.0,-68.5,32.6,0,?,?",
                   "ScaffoldFingerB_scarred",
                   {-620, 20, 0},
                   -68.5,
                   32.6},
        // "%f" stops where a number ends: "-100.0.0" is -100 and the rest.
        RecordCase{"Derelict    PlanetOfOrigin,200000.0,250000.0,-150000.0,0.0,-100.0.0,0,?,?",
                   "PlanetOfOrigin",
                   {200000, 250000, -150000},
                   0,
                   -100},
        RecordCase{
            "  Derelict\tcrate ?,.5,-.25,3 , 4,5 ; a note", "Crate", {0, 0.5, -0.25}, 3, 4}));

TEST(DerelictRecords, OtherLinesAreNone) {
  for (const std::string_view line :
       {"derelict Crate,1,2,3,4,5", "; Derelict Crate,1,2,3,4,5", "Derelicts Crate,1,2,3,4,5",
        "Resources    Asteroid,1,2,3,Sphere,a.dist,1,2", "", "DustCloud"}) {
    std::string scratch;
    EXPECT_FALSE(Read(line, scratch).has_value()) << line;
  }
}

TEST(DerelictRecords, AnUnknownTypeIsReadWithoutOne) {
  std::string scratch;
  const std::optional<DerelictRecord> record = Read("Derelict mattworld,1,2,3,4,5", scratch);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->written_type, "mattworld");
  EXPECT_FALSE(record->type.has_value());
}

TEST(DerelictRecords, NumbersThatDoNotReadFailWhereTheyStand) {
  for (const auto& [line, reason] : {
           std::pair{"Derelict Crate,1,2,3,4", "field 5 is missing (the line has fields 0 to 4)"},
           std::pair{"Derelict Crate", "field 1 is missing (the line has field 0 only)"},
           std::pair{"Derelict Crate,1,x,3,4,5", "field 2 is not a number: \"x\""},
           std::pair{"Derelict Crate,1,2,3,4,1e400", "field 5 is out of range: \"1e400\""},
       }) {
    std::string scratch;
    try {
      static_cast<void>(Read(line, scratch));
      ADD_FAILURE() << line << " was read";
    } catch (const ConversionFailure& failure) {
      EXPECT_EQ(failure.error().line, 7);
      EXPECT_EQ(failure.error().reason, reason) << line;
    }
  }
}

}  // namespace
}  // namespace quarvel
