// A resource line as the volume the game fills, and where the game puts
// each object in it: AddResourceToSphere, AddResourceToCylinder and
// AddResourceToRectangle.
#include "conversion/volume_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "conversion/conversion_error.h"
#include "conversion/game_record.h"

namespace quarvel {
namespace {

const std::filesystem::path kFile = "res.missphere";

// The line's fields as the pass reads them.
struct Line {
  std::string scratch;
  Fields fields;
  explicit Line(const std::string& text) {
    EXPECT_TRUE(ReadGameRecord(text, "Resources", "wnnnwwnnnnnnn", {kFile, 1}, scratch, fields));
  }
};

std::optional<ResourceVolume> Read(const std::string& text, const SphereFrame& frame = {}) {
  const Line line(text);
  return ReadVolume(VolumeType::kAsteroid, line.fields, {kFile, 1}, frame);
}

std::string FailureOf(const std::string& text) {
  try {
    static_cast<void>(Read(text));
  } catch (const ConversionFailure& failure) {
    return failure.error().Message();
  }
  return "none";
}

struct FailureCase {
  const char* line;
  const char* message;
};

class VolumeFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(VolumeFailureTest, FailsWhereTheGameStops) {
  EXPECT_EQ(FailureOf(GetParam().line), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, VolumeFailureTest,
    ::testing::Values(
        FailureCase{"Resources Asteroid,0,0,0,Sphere,0,10,100",
                    "res.missphere:1: field 5 names no distribution file, which stops "
                    "the game: \"0\" (or \"?\")"},
        FailureCase{"Resources Asteroid,0,0,0,Cylinder,?,10,100,100,0,0",
                    "res.missphere:1: field 5 names no distribution file, which stops "
                    "the game: \"0\" (or \"?\")"},
        // Layouts are compared exactly, as strcmp does.
        FailureCase{"Resources Asteroid,0,0,0,sphere,a.dist,10,100",
                    "res.missphere:1: unknown layout \"sphere\": the game takes Sphere, Cylinder, "
                    "Rectangle or Nebula, written so"},
        FailureCase{"Resources Asteroid,0,0,0,Sphere,a.dist,-3,100",
                    "res.missphere:1: field 6, the number of objects, is below 0: \"-3\""},
        FailureCase{"Resources Asteroid,0,0,0,Sphere,a.dist,1.5,100",
                    "res.missphere:1: field 6 is not a whole number: \"1.5\""},
        // What the game would read from where nothing is: every field the
        // layout needs must be there and be a number.
        FailureCase{"Resources Asteroid,0,0,0,Sphere,a.dist,10",
                    "res.missphere:1: field 7 is missing (the line has fields 0 to 6)"},
        FailureCase{"Resources Asteroid,0,0,0,Cylinder,a.dist,21,16000.0,43750.0,-5.0",
                    "res.missphere:1: field 10 is missing (the line has fields 0 to 9)"},
        FailureCase{"Resources Asteroid,0,0,0,Cylinder,a.dist,4,1000,3295,NaN,95,0,0,0",
                    "res.missphere:1: field 9 is not a number: \"NaN\""},
        FailureCase{"Resources Asteroid,70000.0,0.0,Sphere,a.dist,9,4000.0",
                    "res.missphere:1: field 3 is not a number: \"Sphere\""}));

TEST(VolumeShapes, ReadsTheFieldsAsTheGameDoes) {
  // Numbers written together are two; flags that do not read are 0.
  const auto cylinder = Read("Resources  Asteroid,1,2,3,Cylinder,a.dist,7,3000.0,16825.00.0,-30.0");
  ASSERT_TRUE(cylinder);
  EXPECT_EQ(cylinder->layout, VolumeLayout::kCylinder);
  EXPECT_EQ(cylinder->dist, "a.dist");
  EXPECT_EQ(cylinder->objects, 7U);
  EXPECT_EQ(cylinder->centre, (std::array<double, 3>{1, 2, 3}));
  EXPECT_EQ(cylinder->radius, 3000);
  EXPECT_EQ(cylinder->length, 16825);
  EXPECT_EQ(cylinder->about_y.cos, 1);
  EXPECT_EQ(cylinder->about_z.cos, TurnOfDegrees(-30).cos);

  for (const auto& [flags, shell] : std::vector<std::pair<std::string, bool>>{{"", false},
                                                                              {",0", false},
                                                                              {",2", true},
                                                                              {",2050", true},
                                                                              {",2048", false},
                                                                              {",0.0", false},
                                                                              {",2.0", true},
                                                                              {",?", false},
                                                                              {",x", false},
                                                                              {",-2", true}}) {
    const auto sphere = Read("Resources Asteroid,0,0,0,Sphere,a.dist,5,100,0,0,0" + flags);
    ASSERT_TRUE(sphere) << flags;
    EXPECT_EQ(sphere->shell, shell) << flags;
  }
  // The Nebula layout places a nebula; "?" as the count there is the
  // nebula's affair.
  EXPECT_EQ(Read("Resources Asteroid,0,0,0,Nebula,n.dist,?,100,100,0,0"), std::nullopt);
}

// Outside editor-made maps the sphere turns and moves the centre, and its
// turn adds to the volume's own about Z (scriptSetResourcesCB: rotz +=
// sphererotz).
TEST(VolumeShapes, TurnWithTheirSphere) {
  const SphereFrame frame = MakeSphereFrame({1000, 2000, 3000}, 90, false);
  const auto cylinder = Read("Resources Asteroid,100,0,5,Cylinder,a.dist,5,10,20,0,0", frame);
  ASSERT_TRUE(cylinder);
  EXPECT_EQ(cylinder->centre, (std::array<double, 3>{1000, 2100, 3005}));
  EXPECT_EQ(cylinder->about_z.cos, 0);
  EXPECT_EQ(cylinder->about_z.sin, 1);
  const auto editor = Read("Resources Asteroid,100,0,5,Rectangle,a.dist,5,10,20,0,45",
                           MakeSphereFrame({1000, 2000, 3000}, 90, true));
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->centre, (std::array<double, 3>{100, 0, 5}));
  EXPECT_EQ(editor->about_z.cos, TurnOfDegrees(45).cos);
}

// The draws at the ends of their range put an object at the volume's
// corners, in the game's order of axes and turns.
TEST(VolumeShapes, PlaceAsTheGameDoes) {
  const auto cube = Read("Resources Asteroid,10,20,30,Sphere,a.dist,5,100");
  EXPECT_EQ(PlaceInVolume(*cube, {0, 0.5, 0.75}), (std::array<double, 3>{-90, 20, 80}));
  // Y first, then Z: the length turned down by 90 about Y, then the side
  // turned by 90 about Z.
  const auto cylinder = Read("Resources Asteroid,0,0,0,Cylinder,a.dist,5,10,100,90,90");
  const std::array<double, 3> end = PlaceInVolume(*cylinder, {0, 0.5, 0.5});
  EXPECT_NEAR(end[0], 0, 1e-12);
  EXPECT_NEAR(end[1], 0, 1e-12);
  EXPECT_NEAR(end[2], 50, 1e-12);
  const std::array<double, 3> side = PlaceInVolume(*cylinder, {0.5, 0.75, 0.5});
  EXPECT_NEAR(side[0], -5, 1e-12);
  EXPECT_NEAR(side[1], 0, 1e-12);
  EXPECT_NEAR(side[2], 0, 1e-12);
  // A rectangle's length is a half length, its height field 9 as written,
  // and it turns about Z only.
  const auto rectangle = Read("Resources Asteroid,0,0,0,Rectangle,a.dist,5,10,20,30,90");
  const std::array<double, 3> corner = PlaceInVolume(*rectangle, {0, 0, 0});
  EXPECT_NEAR(corner[0], 20, 1e-12);
  EXPECT_NEAR(corner[1], -10, 1e-12);
  EXPECT_EQ(corner[2], -30);
}

// Every object lies in its volume: turned back into the volume's own
// frame, within its extent on each axis; a shell's within its radii and
// below 80 degrees of declination.
TEST(VolumeShapes, PutEveryObjectInsideItsVolume) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> unit(0, 1);
  const auto cylinder =
      Read("Resources Asteroid,500,-700,900,Cylinder,a.dist,5,300,4000,-30.6,-102.8");
  const auto rectangle = Read("Resources Asteroid,500,-700,900,Rectangle,a.dist,5,300,400,50,33");
  const auto shell = Read("Resources Asteroid,500,-700,900,Sphere,a.dist,5,1000,0,0,0,2");
  const auto back = [](const Turn& turn) { return Turn{turn.cos, -turn.sin}; };
  for (int k = 0; k < 20000; ++k) {
    const std::array<double, 3> u = {unit(rng), unit(rng), unit(rng)};
    // The local frame: the inverse turns in reverse order.
    const auto local = [&](const ResourceVolume& v, std::array<double, 3> p) {
      for (std::size_t a = 0; a < 3; ++a) p[a] -= v.centre[a];
      const Turn z = back(v.about_z);
      p = {p[0] * z.cos - p[1] * z.sin, p[0] * z.sin + p[1] * z.cos, p[2]};
      const Turn y = back(v.about_y);
      return std::array<double, 3>{p[0] * y.cos + p[2] * y.sin, p[1], p[2] * y.cos - p[0] * y.sin};
    };
    const auto c = local(*cylinder, PlaceInVolume(*cylinder, u));
    ASSERT_LE(std::abs(c[0]), 2000 + 1e-9);
    ASSERT_LE(std::abs(c[1]), 300 + 1e-9);
    ASSERT_LE(std::abs(c[2]), 300 + 1e-9);
    const auto r = local(*rectangle, PlaceInVolume(*rectangle, u));
    ASSERT_LE(std::abs(r[0]), 300 + 1e-9);
    ASSERT_LE(std::abs(r[1]), 400 + 1e-9);
    ASSERT_LE(std::abs(r[2]), 50 + 1e-9);
    const auto s = local(*shell, PlaceInVolume(*shell, u));
    const double radius = std::hypot(s[0], s[1], s[2]);
    ASSERT_GE(radius, 500 - 1e-9);
    ASSERT_LT(radius, 1000 + 1e-9);
    ASSERT_LE(std::abs(std::asin(s[2] / radius)), 80 * std::numbers::pi / 180 + 1e-9);
  }
}

}  // namespace
}  // namespace quarvel
