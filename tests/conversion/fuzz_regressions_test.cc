// Inputs that once broke a fuzz target's property, kept in
// tests/fuzz_regressions/<target>/ so that they never do again.
#include <gtest/gtest.h>

#include <functional>

#include "fuzz/properties.h"
#include "fuzz/whole_pass_property.h"
#include "tests/test_support.h"

namespace quarvel {
namespace {

using Property = std::function<std::string(const std::uint8_t*, std::size_t)>;

// Replays every kept input of one target; returns how many there were.
int Replay(const std::string& target, const Property& property) {
  const auto folder = testing::SourceDir() / "tests" / "fuzz_regressions" / target;
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
    const std::string input = testing::ReadFile(entry.path());
    EXPECT_EQ(property(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), "")
        << target << "/" << entry.path().filename().string();
    ++replayed;
  }
  return replayed;
}

TEST(FuzzRegressions, SplitFields) { Replay("split_fields", fuzz::CheckSplitFieldsProperty); }

TEST(FuzzRegressions, Numbers) {
  // Two findings: 15 digits of the largest doubles read back past the range,
  // and the read-back's own rounding, both faults of the property's checks.
  EXPECT_GT(Replay("numbers", fuzz::CheckNumbersProperty), 0);
}

TEST(FuzzRegressions, WholePass) {
  fuzz::WholePassProperty property(QUARVEL_LEVEL_HARNESS);
  Replay("conversion",
         [&](const std::uint8_t* data, std::size_t size) { return property.Check(data, size); });
}

TEST(FuzzRegressions, ExampleMapsJoinedKeepTheWholePassProperty) {
  fuzz::WholePassProperty property(QUARVEL_LEVEL_HARNESS);
  for (const char* map : {"Duel", "Outpost"}) {
    const std::string input =
        fuzz::JoinMapFiles(testing::SourceDir() / "examples" / map / (std::string(map) + ".level"));
    EXPECT_EQ(property.Check(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), "")
        << map;
  }
}

}  // namespace
}  // namespace quarvel
