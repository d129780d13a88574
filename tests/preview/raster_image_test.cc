// The preview's shapes as pixels: each shape where an SVG renderer puts
// it, edge pixels by the share the shape covers, colours blended by alpha.
#include "preview/raster_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace quarvel::preview {
namespace {

constexpr Rgb kGround{0, 0, 200};
constexpr Colour kWhite{255, 255, 255};

struct Probe {
  int x, y;
  Rgb expected;
};

struct DrawCase {
  const char* name;
  Shape shape;
  std::vector<Probe> probes;
};

void PrintTo(const DrawCase& test, std::ostream* out) { *out << test.name; }

class RasterShapeTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(RasterShapeTest, DrawsItsPixelsAndLeavesTheRest) {
  RasterImage image(20, 20, kGround);
  image.Draw(GetParam().shape);
  for (const Probe& probe : GetParam().probes) {
    const Rgb pixel = image.At(probe.x, probe.y);
    EXPECT_EQ(pixel, probe.expected)
        << "at (" << probe.x << ", " << probe.y << "): " << int{pixel.r} << "," << int{pixel.g}
        << "," << int{pixel.b};
  }
}

constexpr Rgb kW{255, 255, 255};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Shapes, RasterShapeTest,
    ::testing::Values(
        DrawCase{"FilledRect",
                 RectShape{4, 5, 6, 3, kWhite, std::nullopt, 1, ""},
                 {{4, 5, kW}, {9, 7, kW}, {3, 5, kGround}, {10, 5, kGround}, {4, 8, kGround}}},
        // Half of each edge pixel covered: halfway between ground and fill.
        DrawCase{"HalfPixelEdges",
                 RectShape{4.5, 5, 3, 2, kWhite, std::nullopt, 1, ""},
                 {{4, 5, {128, 128, 228}}, {5, 5, kW}, {7, 6, {128, 128, 228}}, {8, 5, kGround}}},
        // Centred on the edge, two wide: one pixel out, one in; inside untouched.
        DrawCase{"StrokedRect",
                 RectShape{4, 4, 10, 10, std::nullopt, kWhite, 2, ""},
                 {{3, 8, kW},
                  {4, 8, kW},
                  {5, 8, kGround},
                  {9, 9, kGround},
                  {13, 9, kW},
                  {14, 9, kW},
                  {15, 9, kGround},
                  {2, 8, kGround},
                  {8, 3, kW},
                  {8, 14, kW},
                  {8, 15, kGround}}},
        DrawCase{"FillThenStroke",
                 RectShape{4, 4, 10, 10, Colour{255, 0, 0}, kWhite, 2, ""},
                 {{9, 9, {255, 0, 0}}, {4, 9, kW}, {3, 9, kW}}},
        // A pixel whose centre is on the circle's edge is half covered.
        DrawCase{"FilledCircle",
                 CircleShape{10.5, 10.5, 5, kWhite, std::nullopt, 1, ""},
                 {{10, 10, kW},
                  {14, 10, kW},
                  {15, 10, {128, 128, 228}},
                  {16, 10, kGround},
                  {10, 5, {128, 128, 228}},
                  {14, 14, kGround}}},
        DrawCase{"RingWithoutFill",
                 CircleShape{10.5, 10.5, 6, std::nullopt, kWhite, 2, ""},
                 {{10, 10, kGround},
                  {13, 10, kGround},
                  {16, 10, kW},
                  {10, 16, kW},
                  {4, 10, kW},
                  {18, 10, kGround}}},
        // Alpha 0.5 over the ground, as a renderer blends rgba().
        DrawCase{"TranslucentFill",
                 RectShape{0, 0, 10, 10, Colour{255, 0, 0, 0.5}, std::nullopt, 1, ""},
                 {{5, 5, {128, 0, 100}}, {12, 5, kGround}}},
        // Butt ends: the line stops square at its points.
        DrawCase{"ThickLine",
                 LineShape{2, 10, 12, 10, kWhite, 2, ""},
                 {{2, 9, kW},
                  {11, 10, kW},
                  {5, 8, kGround},
                  {5, 11, kGround},
                  {12, 10, kGround},
                  {1, 10, kGround}}},
        DrawCase{"VerticalLine",
                 LineShape{7, 1, 7, 15, kWhite, 2, ""},
                 {{6, 5, kW}, {7, 5, kW}, {8, 5, kGround}, {6, 15, kGround}}},
        DrawCase{"TextIsNotDrawn",
                 TextShape{0, 15, "MMMMMMMM", 20, kWhite, TextAnchor::kStart, true, ""},
                 {{2, 10, kGround}, {10, 12, kGround}}},
        DrawCase{"NotFiniteIsNotDrawn",
                 CircleShape{kNaN, 10, 5, kWhite, kWhite, 1, ""},
                 {{10, 10, kGround}, {0, 10, kGround}}},
        // Far beyond the picture on every side: no overflow, every pixel.
        DrawCase{"HugeCoversAll",
                 RectShape{-1e300, -1e300, 2.5e300, 2.5e300, kWhite, std::nullopt, 1, ""},
                 {{0, 0, kW}, {19, 19, kW}}},
        DrawCase{"HugeCircleCoversAll",
                 CircleShape{10, 1e6, 1e6 + 100, kWhite, std::nullopt, 1, ""},
                 {{0, 0, kW}, {19, 19, kW}}},
        DrawCase{"EmptyRectIsNotDrawn",
                 RectShape{5, 5, 0, 8, kWhite, kWhite, 2, ""},
                 {{5, 8, kGround}, {4, 8, kGround}}}),
    [](const auto& test) { return std::string(test.param.name); });

// The white in an image drawn on black, in pixels' worth.
double Covered(const RasterImage& image) {
  double sum = 0;
  for (const std::uint8_t value : image.pixels()) sum += value;
  return sum / 255 / 3;
}

// Anti-aliasing keeps each shape's area: a disc's edge pixels add up to
// pi r squared, and an outline's to the outer box less the inner, its
// corners counted once (a pixel blended twice would show more).
TEST(RasterImageTest, EdgePixelsAddUpToTheShapesArea) {
  const Colour white{255, 255, 255};
  for (const double radius : {2.2, 7.3, 12.0}) {
    SCOPED_TRACE(radius);
    RasterImage image(40, 40);
    image.Draw(CircleShape{19.3, 20.1, radius, white, std::nullopt, 1, ""});
    const double area = 3.14159265358979 * radius * radius;
    EXPECT_NEAR(Covered(image), area, 0.02 * area + 0.3);
    RasterImage ring(40, 40);
    ring.Draw(CircleShape{19.3, 20.1, radius, std::nullopt, white, 1.5, ""});
    const double ring_area =
        3.14159265358979 * ((radius + 0.75) * (radius + 0.75) - (radius - 0.75) * (radius - 0.75));
    EXPECT_NEAR(Covered(ring), ring_area, 0.04 * ring_area + 0.3);
  }
  RasterImage outline(20, 20);
  outline.Draw(RectShape{2.25, 3.5, 10.5, 7.25, std::nullopt, white, 1.5, ""});
  EXPECT_NEAR(Covered(outline), 12.0 * 8.75 - 9.0 * 5.75, 0.1);
}

TEST(RasterImageTest, ADrawingIsDrawnInItsOrderAtItsSize) {
  Drawing drawing{30.4, 10.6, {}};
  drawing.shapes.emplace_back(RectShape{0, 0, 30, 11, Colour{1, 2, 3}, std::nullopt, 1, ""});
  drawing.shapes.emplace_back(CircleShape{5, 5, 3, Colour{200, 0, 0}, std::nullopt, 1, ""});
  drawing.shapes.emplace_back(RectShape{4, 4, 2, 2, Colour{0, 200, 0}, std::nullopt, 1, ""});
  const RasterImage image = RasterizeDrawing(drawing);
  EXPECT_EQ(image.width(), 30);
  EXPECT_EQ(image.height(), 11);
  EXPECT_EQ(image.pixels().size(), 30u * 11u * 3u);
  EXPECT_EQ(image.At(4, 4), (Rgb{0, 200, 0}));
  EXPECT_EQ(image.At(5, 6), (Rgb{200, 0, 0}));
  EXPECT_EQ(image.At(20, 5), (Rgb{1, 2, 3}));
  EXPECT_EQ(RasterImage(-3, 5).pixels().size(), 0u);
}

}  // namespace
}  // namespace quarvel::preview
