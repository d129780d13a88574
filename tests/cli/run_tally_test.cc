// The closing line of a run of many maps.
#include "cli/run_tally.h"

#include <gtest/gtest.h>

namespace quarvel::cli {
namespace {

TEST(RunTally, CountsEachReasonWithoutTheNamesItQuotes) {
  RunTally tally;
  EXPECT_EQ(tally.Line(), "0 maps converted, 0 failed");
  tally.Converted();
  EXPECT_EQ(tally.Line(), "1 map converted, 0 failed");
  tally.Converted();
  tally.Failed("mission file not found: m7.missphere");
  tally.Failed("more than six mothership spheres");
  tally.Failed("mission file not found: Mothership_4.missphere");
  tally.Failed("field 1 is not a number: \"-27811.-85595\"");
  // The text from the colon on is dropped, so the two missing mission files count as one reason.
  // The largest count comes first; the two reasons with 1 stand in alphabetical order, not in the
  // order they failed.
  EXPECT_EQ(tally.Line(),
            "2 maps converted, 4 failed: 2 mission file not found, 1 field 1 is not a number, 1 "
            "more than six mothership spheres");
}

// Scripts that no list names are no maps saved into a pack.
TEST(RunTally, MapsOfAPackWithoutItsListAreSaidToBeUnlisted) {
  RunTally tally;
  tally.Converted();
  tally.Failed("cannot save: No space left on device");
  tally.ListNotSaved();
  EXPECT_EQ(tally.Line(),
            "1 map converted, not listed (the pack's list was not saved), 1 failed: 1 cannot save");
  tally.Converted();
  tally.Skipped();
  EXPECT_EQ(tally.Line(),
            "2 maps converted, none listed (the pack's list was not saved), 1 Homeworld 2 script "
            "skipped, 1 failed: 1 cannot save");
}

}  // namespace
}  // namespace quarvel::cli
