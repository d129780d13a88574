// The one way from a record's field to a failure.
#include "conversion/record_fields.h"

#include <gtest/gtest.h>

#include "conversion/conversion_error.h"

namespace quarvel {
namespace {

struct MissingFieldCase {
  std::size_t fields;
  std::string reason;
};

class RecordFieldsMissingTest : public ::testing::TestWithParam<MissingFieldCase> {};

// Fields count from 0: the line's own are named by number, so that the
// message never says "8 fields" of a line that lacks field 8.
TEST_P(RecordFieldsMissingTest, NamesTheFieldsTheLineHas) {
  const Fields fields(GetParam().fields, "1");
  const std::filesystem::path file = "map.level";
  try {
    static_cast<void>(FieldAt(fields, 8, {file, 14}));
    FAIL() << "field 8 was found";
  } catch (const ConversionFailure& failure) {
    EXPECT_EQ(failure.error().Message(), "map.level:14: " + GetParam().reason);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RecordFieldsMissingTest,
    ::testing::Values(MissingFieldCase{0, "field 8 is missing (the line has no fields)"},
                      MissingFieldCase{1, "field 8 is missing (the line has field 0 only)"},
                      MissingFieldCase{2, "field 8 is missing (the line has fields 0 to 1)"},
                      MissingFieldCase{8, "field 8 is missing (the line has fields 0 to 7)"}));

}  // namespace
}  // namespace quarvel
