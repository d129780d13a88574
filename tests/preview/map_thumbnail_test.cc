// The lobby picture: the view from above over the whole 1024 by 512, each
// start point in its player's colour at its place, derelicts and
// resources, in the stock pictures' TGA form, saved as the script is.
#include "preview/map_thumbnail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "conversion/conversion_error.h"
#include "platform/memory_file_system.h"
#include "preview/picture_drawing.h"
#include "preview/tga_writer.h"

namespace quarvel::preview {
namespace {

namespace fs = std::filesystem;

// World bounds of 1000 each way, framed 512 pixels tall less the air: the
// picture's own numbers, worked out apart from its code.
constexpr double kScale = 512 / (2 * 1000 * 1.08);

struct Place {
  int x, y;
};

Place PixelOf(double x, double z) {
  return {static_cast<int>(std::floor(512 + x * kScale)),
          static_cast<int>(std::floor(256 - z * kScale))};
}

// Player 1 north-west, player 2 south-east: a picture turned or flipped
// puts them elsewhere.
MapPicture Corners() {
  MapPicture picture("Corners", false, true);
  picture.OnStartPoint(0, {-800, 0, 600});
  picture.OnStartPoint(1, {700, 100, -500});
  picture.OnResource(ResourceKind::kAsteroid, {0, 0, 300}, 10);
  picture.OnDerelict({300, -50, -200}, "Der_Carrier");
  picture.OnWorldBounds({1000, 1000, 1000});
  return picture;
}

Colour FillOf(const Drawing& drawing, std::string_view role) {
  for (const Shape& shape : drawing.shapes) {
    if (const auto* circle = std::get_if<CircleShape>(&shape)) {
      if (circle->role == role && circle->fill) return *circle->fill;
    }
    if (const auto* rect = std::get_if<RectShape>(&shape)) {
      if (rect->role == role && rect->fill) return *rect->fill;
    }
  }
  ADD_FAILURE() << "no shape of role " << role;
  return {};
}

std::vector<Colour> StartColours(const Drawing& drawing) {
  std::vector<Colour> colours;
  for (const Shape& shape : drawing.shapes) {
    const auto* circle = std::get_if<CircleShape>(&shape);
    if (circle != nullptr && circle->role == "start-point") colours.push_back(*circle->fill);
  }
  return colours;
}

Rgb RgbOf(const Colour& colour) { return {colour.r, colour.g, colour.b}; }

// The pixel at (x, y) from the top, read from the file's bytes: rows are
// stored from the bottom, each pixel blue, green, red.
Rgb TgaPixel(const std::string& tga, int x, int y) {
  const auto at =
      kTgaHeaderSize + 3 * (static_cast<std::size_t>(511 - y) * 1024 + static_cast<std::size_t>(x));
  return {static_cast<std::uint8_t>(tga[at + 2]), static_cast<std::uint8_t>(tga[at + 1]),
          static_cast<std::uint8_t>(tga[at])};
}

TEST(MapThumbnailTest, ShowsEachThingInItsColourAtItsPlace) {
  const MapPicture picture = Corners();
  const Drawing drawing = DrawTopView(picture, kThumbnailWidth, kThumbnailHeight, kThumbnailInk);
  const std::vector<Colour> players = StartColours(drawing);
  ASSERT_EQ(players.size(), 2u);
  EXPECT_NE(RgbOf(players[0]), RgbOf(players[1]));
  const std::string tga = PictureToThumbnailTga(picture);
  ASSERT_EQ(tga.size(), 1'572'908u);
  struct Expected {
    const char* what;
    Place place;
    Rgb colour;
  };
  const Expected expected[] = {
      {"player 1", PixelOf(-800, 600), RgbOf(players[0])},
      {"player 2", PixelOf(700, -500), RgbOf(players[1])},
      {"the derelict", PixelOf(300, -200), RgbOf(FillOf(drawing, "derelict"))},
      {"the asteroid", PixelOf(0, 300), RgbOf(FillOf(drawing, "asteroid"))},
      {"the ground", {3, 3}, RgbOf(FillOf(drawing, "background"))},
      // Where player 1 would be in a picture upside down.
      {"the ground", PixelOf(-800, -600), RgbOf(FillOf(drawing, "background"))},
  };
  const RasterImage image = DrawThumbnail(picture);
  for (const Expected& thing : expected) {
    SCOPED_TRACE(thing.what);
    EXPECT_EQ(image.At(thing.place.x, thing.place.y), thing.colour);
    EXPECT_EQ(TgaPixel(tga, thing.place.x, thing.place.y), thing.colour);
  }
  EXPECT_EQ(image.width(), 1024);
  EXPECT_EQ(image.height(), 512);
  EXPECT_EQ(tga, TgaBytes(image));
}

// No frame without world bounds, nor any text; a picture with nothing in
// it is the ground alone.
TEST(MapThumbnailTest, AnEmptyMapIsItsGround) {
  const RasterImage image = DrawThumbnail(MapPicture("Empty"));
  const Rgb ground = image.At(0, 0);
  for (int y = 0; y < image.height(); y += 7) {
    for (int x = 0; x < image.width(); x += 7) ASSERT_EQ(image.At(x, y), ground);
  }
}

TEST(MapThumbnailTest, SavedWholeOrNotAtAll) {
  platform::MemoryFileSystem files;
  files.AddFolder("/pack/quarvel_converted/taken_thumb.tga");
  files.Add("/pack/quarvel_converted/old_thumb.tga", "old");
  const MapPicture picture = Corners();
  SaveThumbnailTga(files, picture, "/pack/quarvel_converted/old_thumb.tga");
  EXPECT_EQ(files.Contents("/pack/quarvel_converted/old_thumb.tga"),
            PictureToThumbnailTga(picture));
  for (const char* destination :
       {"/pack/quarvel_converted/taken_thumb.tga", "/pack/missing/Map_thumb.tga"}) {
    SCOPED_TRACE(destination);
    try {
      SaveThumbnailTga(files, picture, destination);
      ADD_FAILURE() << "saved over " << destination;
    } catch (const ConversionFailure& failure) {
      EXPECT_NE(std::string(failure.what()).find(fs::path(destination).filename().string()),
                std::string::npos)
          << failure.what();
    }
  }
  std::vector<fs::path> all;
  files.ForEachFile([&](const fs::path& path) { all.push_back(path); });
  EXPECT_EQ(all, std::vector<fs::path>{"/pack/quarvel_converted/old_thumb.tga"});
  EXPECT_EQ(files.open_files(), 0);
}

}  // namespace
}  // namespace quarvel::preview
