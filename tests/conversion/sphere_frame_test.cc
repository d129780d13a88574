// The frame a mission sphere gives what its file places.
#include "conversion/sphere_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace quarvel {
namespace {

// scriptSetMissionSphereCB: the rotation in degrees, or from 1000 up the
// turn that faces the sphere's place from the origin, less a quarter turn.
TEST(SphereFrame, TurnsByTheRotationOrTowardsTheOrigin) {
  const SphereFrame quarter = MakeSphereFrame({10, 20, 30}, 90, false);
  EXPECT_TRUE(quarter.turns);
  EXPECT_TRUE(quarter.moves);
  EXPECT_EQ(quarter.turn_degrees, 90);
  EXPECT_EQ(TurnedAboutZ(quarter, 100, 0), (std::array<double, 2>{0, 100}));
  // Quarter turns are exact, any other as near as a double holds.
  EXPECT_EQ(TurnedAboutZ(MakeSphereFrame({}, -270, false), 3, 4), (std::array<double, 2>{-4, 3}));
  EXPECT_EQ(TurnedAboutZ(MakeSphereFrame({}, 540, false), 3, 4), (std::array<double, 2>{-3, -4}));
  const std::array<double, 2> eighth = TurnedAboutZ(MakeSphereFrame({}, 45, false), 1, 0);
  EXPECT_DOUBLE_EQ(eighth[0], std::sqrt(0.5));
  EXPECT_DOUBLE_EQ(eighth[1], std::sqrt(0.5));

  EXPECT_EQ(MakeSphereFrame({5000, 0, 0}, 1000, false).turn_degrees, -90);
  EXPECT_EQ(MakeSphereFrame({-5000, 0, 0}, 1500.5, false).turn_degrees, 90);
  EXPECT_DOUBLE_EQ(MakeSphereFrame({-30000, 38000, 0}, 1000, false).turn_degrees,
                   std::atan2(38000.0, -30000.0) * 180 / std::numbers::pi - 90);
  const SphereFrame facing_up = MakeSphereFrame({0, 5000, 0}, 1000, false);
  EXPECT_FALSE(facing_up.turns);
  EXPECT_TRUE(facing_up.moves);
  EXPECT_DOUBLE_EQ(MakeSphereFrame({0, 0, 0}, -45, false).turn_degrees, -45);
}

// The editor's maps place as written; a sphere at the origin without a
// turn moves nothing, and X and Y stay as they are.
TEST(SphereFrame, MovesNothingWhereTheGameMovesNothing) {
  const SphereFrame editor = MakeSphereFrame({47689, 75044, -20602}, 90, true);
  EXPECT_FALSE(editor.moves);
  EXPECT_FALSE(editor.turns);
  const SphereFrame origin = MakeSphereFrame({0, 0, 0}, 0, false);
  EXPECT_FALSE(origin.moves);
  const std::array<double, 2> same = TurnedAboutZ(origin, -0.0, 7);
  EXPECT_TRUE(std::signbit(same[0]));
  EXPECT_EQ(same[1], 7);
  EXPECT_TRUE(MakeSphereFrame({0, 0, 1}, 0, false).moves);
}

}  // namespace
}  // namespace quarvel
