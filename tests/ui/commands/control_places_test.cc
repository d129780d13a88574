// The tables that both window shells lay out from: a slip of a digit there
// would put a control over another or outside its window in both at once.
#include "ui/commands/control_places.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quarvel::ui {
namespace {

struct WindowTable {
  const char* window;
  std::span<const ControlPlace> places;
  ClientSize client;
};

void PrintTo(const WindowTable& table, std::ostream* out) { *out << table.window; }

class ControlPlacesTest : public ::testing::TestWithParam<WindowTable> {};

TEST_P(ControlPlacesTest, EachNameOnce) {
  std::set<std::string_view> names;
  for (const ControlPlace& place : GetParam().places) {
    EXPECT_TRUE(names.insert(place.name).second) << place.name;
  }
}

TEST_P(ControlPlacesTest, EveryControlInsideTheClientArea) {
  const ClientSize client = GetParam().client;
  for (const ControlPlace& place : GetParam().places) {
    EXPECT_GT(place.width, 0) << place.name;
    EXPECT_GT(place.height, 0) << place.name;
    EXPECT_GE(place.left, 0) << place.name;
    EXPECT_GE(place.top, 0) << place.name;
    EXPECT_LE(place.left + place.width, client.width) << place.name;
    EXPECT_LE(place.top + place.height, client.height) << place.name;
  }
}

TEST_P(ControlPlacesTest, NoTwoControlsOverlap) {
  const auto places = GetParam().places;
  for (std::size_t i = 0; i < places.size(); ++i) {
    for (std::size_t j = i + 1; j < places.size(); ++j) {
      const ControlPlace& a = places[i];
      const ControlPlace& b = places[j];
      const bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left ||
                         a.top + a.height <= b.top || b.top + b.height <= a.top;
      EXPECT_TRUE(apart) << a.name << " and " << b.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ControlPlacesTest,
    ::testing::Values(WindowTable{"Form1", kMainWindowPlaces, kMainWindowClient},
                      WindowTable{"frmAbout", kAboutPlaces, kAboutClient}),
    [](const ::testing::TestParamInfo<WindowTable>& row) { return std::string(row.param.window); });

// The rule runs across the About window between the credit lines above and
// the buttons below, its lines one below the other.
TEST(ControlPlaces, TheAboutRuleRunsAcrossBetweenTheTextAndTheButtons) {
  const ControlPlace version = PlaceOf(kAboutPlaces, "lblVersion");
  const ControlPlace ok = PlaceOf(kAboutPlaces, "cmdOK");
  std::set<int> indexes;
  int last_y = -1;
  for (const LinePlace& line : kAboutRule) {
    EXPECT_EQ(line.name, "Line1");
    EXPECT_TRUE(indexes.insert(line.index).second) << line.index;
    EXPECT_EQ(line.y1, line.y2) << "not level: " << line.index;
    EXPECT_GE(line.x1, 0);
    EXPECT_LT(line.x1, line.x2);
    EXPECT_LT(line.x2, kAboutClient.width);
    EXPECT_GT(line.y1, version.top + version.height);
    EXPECT_LT(line.y1, ok.top);
    EXPECT_GT(line.y1, last_y) << "out of order: " << line.index;
    EXPECT_GT(line.border_width, 0);
    last_y = line.y1;
  }
}

}  // namespace
}  // namespace quarvel::ui
