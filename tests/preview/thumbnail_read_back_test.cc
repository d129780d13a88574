// The lobby picture as another program reads it: ImageMagick takes it for
// a 1024 by 512 true-colour TGA stored from the bottom row, as the stock
// pictures are, and shows it the right way up, each start point in its
// player's colour at its place.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "preview/map_thumbnail.h"
#include "preview/picture_drawing.h"
#include "tests/conversion/pass_runner.h"
#include "tests/preview/png_pixels.h"

namespace quarvel::preview {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScratchDir;

constexpr int kSeconds = 60;

bool ImageMagickHere() {
  if (std::system("command -v convert >/dev/null 2>&1 && command -v identify >/dev/null 2>&1") ==
      0) {
    return true;
  }
  const char* ci = std::getenv("CI");
  if (ci != nullptr && std::string(ci) == "true") {
    ADD_FAILURE() << "ImageMagick is not installed; scripts/setup.sh installs it";
  }
  return false;
}

// Runs `command` for at most kSeconds, its standard output into `out`;
// true when it finished and succeeded. A run that took too long fails the
// test saying what it waited for.
bool Run(const std::string& command, const std::string& what, const fs::path& out) {
  const std::string line =
      "timeout " + std::to_string(kSeconds) + " " + command + " >'" + out.string() + "' 2>&1";
  const int status = std::system(line.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 124) {
    ADD_FAILURE() << "waited " << kSeconds << " s for ImageMagick to " << what;
    return false;
  }
  EXPECT_EQ(status, 0) << command << ": " << ReadFile(out);
  return status == 0;
}

struct ReadBack {
  std::string identified;  // width, height, format, depth, type, orientation
  testing::PngPixels pixels;
};

// The picture saved, described by identify and turned into a PNG by
// convert. ImageMagick hands a TGA's rows on in the order they are stored,
// with the orientation the file gives beside them; -auto-orient applies
// it, as a viewer does (and shows the stock pictures the right way up).
std::optional<ReadBack> ReadThroughImageMagick(const MapPicture& picture) {
  ScratchDir dir;
  const fs::path tga = dir / "Map_thumb.tga";
  SaveThumbnailTga(platform::SystemFileSystem(), picture, tga);
  ReadBack back;
  const fs::path info = dir / "identify.txt";
  if (!Run("identify -format '%w %h %m %z %[type] %[orientation]' '" + tga.string() + "'",
           "describe the picture", info)) {
    return std::nullopt;
  }
  back.identified = ReadFile(info);
  const fs::path png = dir / "Map.png";
  if (!Run("convert '" + tga.string() + "' -auto-orient 'png24:" + png.string() + "'",
           "turn the picture into a PNG", dir / "convert.txt")) {
    return std::nullopt;
  }
  auto pixels = testing::ReadPng(ReadFile(png));
  if (!pixels) {
    ADD_FAILURE() << "convert wrote no PNG that the test reads";
    return std::nullopt;
  }
  back.pixels = std::move(*pixels);
  return back;
}

struct Marker {
  double x, y;
  Colour colour;
  std::string_view role;
};

// The start points' markers, then the derelicts' squares, as the picture
// places them.
std::vector<Marker> MarkersOf(const MapPicture& picture) {
  const Drawing drawing = DrawTopView(picture, kThumbnailWidth, kThumbnailHeight, kThumbnailInk);
  std::vector<Marker> markers;
  std::vector<Marker> derelicts;
  for (const Shape& shape : drawing.shapes) {
    if (const auto* circle = std::get_if<CircleShape>(&shape)) {
      if (circle->role == "start-point") {
        markers.push_back({circle->cx, circle->cy, *circle->fill, circle->role});
      }
    }
    if (const auto* rect = std::get_if<RectShape>(&shape)) {
      if (rect->role == "derelict") {
        derelicts.push_back(
            {rect->x + rect->width / 2, rect->y + rect->height / 2, *rect->fill, rect->role});
      }
    }
  }
  markers.insert(markers.end(), derelicts.begin(), derelicts.end());
  return markers;
}

void ExpectColourAt(const testing::PngPixels& png, double x, double y, const Colour& colour) {
  const testing::Rgb pixel =
      png.At(static_cast<std::size_t>(std::floor(x)), static_cast<std::size_t>(std::floor(y)));
  EXPECT_EQ(pixel.r, colour.r) << "at " << x << ", " << y;
  EXPECT_EQ(pixel.g, colour.g) << "at " << x << ", " << y;
  EXPECT_EQ(pixel.b, colour.b) << "at " << x << ", " << y;
}

// Player 1 in the north-west corner, player 2 in the south-east, a
// derelict south of the centre: an image stored top down, or read so,
// shows them mirrored.
TEST(ThumbnailReadBack, ImageMagickSeesItTheRightWayUp) {
  if (!ImageMagickHere()) GTEST_SKIP() << "ImageMagick is not installed";
  MapPicture picture("Corners", false, true);
  picture.OnStartPoint(0, {-3500, 0, 900});
  picture.OnStartPoint(1, {3500, 0, -900});
  picture.OnDerelict({0, 0, -700}, "Der_Carrier");
  picture.OnWorldBounds({4000, 1000, 1000});
  const auto back = ReadThroughImageMagick(picture);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->identified, "1024 512 TGA 8 TrueColor BottomLeft");
  ASSERT_EQ(back->pixels.width, 1024u);
  ASSERT_EQ(back->pixels.height, 512u);
  const std::vector<Marker> markers = MarkersOf(picture);
  ASSERT_EQ(markers.size(), 3u);
  EXPECT_LT(markers[0].x, 200);
  EXPECT_LT(markers[0].y, 200);
  EXPECT_GT(markers[1].x, 824);
  EXPECT_GT(markers[1].y, 312);
  EXPECT_GT(markers[2].y, 300);
  for (const Marker& marker : markers) {
    SCOPED_TRACE(marker.role);
    ExpectColourAt(back->pixels, marker.x, marker.y, marker.colour);
    // Where it would be were the picture upside down: not its colour.
    const testing::Rgb mirrored = back->pixels.At(static_cast<std::size_t>(marker.x),
                                                  static_cast<std::size_t>(511 - marker.y));
    EXPECT_FALSE(mirrored.r == marker.colour.r && mirrored.g == marker.colour.g &&
                 mirrored.b == marker.colour.b);
  }
}

// A few maps of the sample of fan-made maps, the most players first: each
// start point whose marker no later one covers shows its player's colour.
TEST(ThumbnailReadBack, SampleMapsShowTheirStartPointsInTheirColours) {
  const fs::path root = testing::RealMapsDir() / "corpus";
  const auto levels = testing::LevelFilesUnder(root);
  if (levels.empty()) GTEST_SKIP() << "no map sample at " << root;
  if (!ImageMagickHere()) GTEST_SKIP() << "ImageMagick is not installed";
  std::vector<MapPicture> pictures;
  for (const fs::path& level : levels) {
    MapPicture picture(level.stem().string());
    testing::Session session;
    if (session.Open(level, &picture)) continue;
    pictures.push_back(std::move(picture));
  }
  ASSERT_GE(pictures.size(), 3u);
  std::stable_sort(pictures.begin(), pictures.end(), [](const auto& a, const auto& b) {
    return a.start_points().size() > b.start_points().size();
  });
  pictures.resize(3);
  for (const MapPicture& picture : pictures) {
    SCOPED_TRACE(picture.title());
    const auto back = ReadThroughImageMagick(picture);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->identified, "1024 512 TGA 8 TrueColor BottomLeft");
    const std::vector<Marker> markers = MarkersOf(picture);
    ASSERT_EQ(markers.size(), picture.start_points().size());
    std::size_t seen = 0;
    for (std::size_t k = 0; k < markers.size(); ++k) {
      bool covered = false;
      for (std::size_t later = k + 1; later < markers.size(); ++later) {
        covered |= std::hypot(markers[later].x - markers[k].x, markers[later].y - markers[k].y) <
                   2 * 9 * kThumbnailInk;
      }
      if (covered || markers[k].x < 0 || markers[k].x >= 1024 || markers[k].y < 0 ||
          markers[k].y >= 512) {
        continue;
      }
      ++seen;
      SCOPED_TRACE("player " + std::to_string(k + 1));
      ExpectColourAt(back->pixels, markers[k].x, markers[k].y, markers[k].colour);
    }
    EXPECT_GE(seen, 2u);
  }
}

}  // namespace
}  // namespace quarvel::preview
