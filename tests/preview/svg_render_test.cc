// The preview of examples/Duel as common SVG renderers draw it: its small
// labels must come out in the text's colour, not outlined over by a stroke.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "preview/svg_writer.h"
#include "tests/conversion/pass_runner.h"
#include "tests/preview/png_pixels.h"

namespace quarvel::preview {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScratchDir;

// No renderer takes this long over a picture of the tests: past it the
// test fails, saying what it waited for, rather than hang.
constexpr int kRenderSeconds = 120;

struct Renderer {
  const char* name;
  // Whether it is installed, as a shell test.
  const char* found;
  // The command line that draws IN into the PNG file OUT.
  std::string (*command)(const std::string& in, const std::string& out);
};

const Renderer kRenderers[] = {
    {"librsvg", "command -v rsvg-convert",
     [](const std::string& in, const std::string& out) {
       return "timeout " + std::to_string(kRenderSeconds) + " rsvg-convert -o '" + out + "' '" +
              in + "'";
     }},
    // ImageMagick's own renderer, not the librsvg it may hand SVG to; it
    // knows no "sans-serif", so it is given a font that setup installs.
    {"ImageMagick", "convert -list format 2>/dev/null | grep -q '^ *MSVG'",
     [](const std::string& in, const std::string& out) {
       return "timeout " + std::to_string(kRenderSeconds) +
              " convert -font Liberation-Sans 'msvg:" + in + "' 'png32:" + out + "'";
     }},
};

void PrintTo(const Renderer& renderer, std::ostream* out) { *out << renderer.name; }

// The shell's status of `command`; a run stopped by its time limit fails
// the test, naming what it waited for.
int Status(const std::string& command) {
  const int status = std::system(command.c_str());
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 124) ADD_FAILURE() << "waited " << kRenderSeconds << " s for: " << command;
  return code;
}

bool Quiet(const std::string& command) { return Status("(" + command + ") >/dev/null 2>&1") == 0; }

class SvgRenderTest : public ::testing::TestWithParam<Renderer> {};

TEST_P(SvgRenderTest, SmallLabelsShowTheTextColourAndNoOutline) {
  const Renderer& renderer = GetParam();
  if (!Quiet(renderer.found)) {
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") {
      FAIL() << renderer.name << " is not installed; scripts/setup.sh installs it";
    }
    GTEST_SKIP() << renderer.name << " is not installed";
  }
  const fs::path level = testing::SourceDir() / "examples" / "Duel" / "Duel.level";
  MapPicture picture("Duel");
  testing::Session session;
  ASSERT_FALSE(session.Open(level, &picture));
  ScratchDir out;
  SavePreviewSvg(platform::SystemFileSystem(), picture, out / "Duel.svg");
  ASSERT_TRUE(Quiet(renderer.command((out / "Duel.svg").string(), (out / "Duel.png").string())));
  const auto png = testing::ReadPng(ReadFile(out / "Duel.png"));
  ASSERT_TRUE(png);
  const Drawing drawing = DrawMapPicture(picture);
  ASSERT_EQ(png->width, static_cast<std::size_t>(drawing.width));
  ASSERT_EQ(png->height, static_cast<std::size_t>(drawing.height));

  int labels = 0;
  for (const Shape& shape : drawing.shapes) {
    const auto* text = std::get_if<TextShape>(&shape);
    // The small plain labels on the dark ground: the view names, the scale
    // and the legend.
    if (text == nullptr || text->bold || text->anchor != TextAnchor::kStart) continue;
    SCOPED_TRACE(text->text);
    ++labels;
    // A box that the glyphs fill well: from the baseline up to about the
    // height of a capital, and along a part of the text's width.
    const auto left = static_cast<std::size_t>(text->x);
    const auto right = static_cast<std::size_t>(
        text->x + 0.4 * text->size * static_cast<double>(text->text.size()));
    const auto top = static_cast<std::size_t>(text->y - 0.7 * text->size);
    const auto bottom = static_cast<std::size_t>(text->y);
    ASSERT_LE(right, png->width);
    ASSERT_LE(bottom, png->height);
    int lit = 0, dark = 0, all = 0;
    for (std::size_t y = top; y < bottom; ++y) {
      for (std::size_t x = left; x < right; ++x) {
        const testing::Rgb pixel = png->At(x, y);
        ++all;
        if (std::abs(pixel.r - text->colour.r) < 40 && std::abs(pixel.g - text->colour.g) < 40 &&
            std::abs(pixel.b - text->colour.b) < 40) {
          ++lit;
        }
        // Darker than any ground of the picture: an outline drawn over it.
        if (pixel.r + pixel.g + pixel.b < 40) ++dark;
      }
    }
    EXPECT_GT(lit, all / 20) << lit << " of " << all << " pixels in the text's colour";
    EXPECT_EQ(dark, 0) << dark << " of " << all << " pixels darker than the ground";
  }
  EXPECT_EQ(labels, 7);  // two view names, the scale, four legend lines
}

INSTANTIATE_TEST_SUITE_P(Renderers, SvgRenderTest, ::testing::ValuesIn(kRenderers),
                         [](const auto& test) { return std::string(test.param.name); });

// Whether both renderers are installed; on CI they must be.
bool BothRenderers() {
  for (const Renderer& renderer : kRenderers) {
    if (!Quiet(renderer.found)) {
      const char* ci = std::getenv("CI");
      if (ci != nullptr && std::string(ci) == "true") {
        ADD_FAILURE() << renderer.name << " is not installed; scripts/setup.sh installs it";
      }
      return false;
    }
  }
  return true;
}

// The share of the picture that ImageMagick draws otherwise than librsvg,
// in blocks of 8 by 8 pixels whose mean colours differ clearly: the
// renderers place edges and glyphs a little apart, a missing view or an
// opaque cloud differs over whole blocks. Standard error of ImageMagick's
// run in `messages`.
double ShareDrawnOtherwise(const MapPicture& picture, std::string& messages) {
  ScratchDir out;
  SavePreviewSvg(platform::SystemFileSystem(), picture, out / "map.svg");
  const std::string svg = (out / "map.svg").string();
  std::vector<testing::PngPixels> pngs;
  for (const Renderer& renderer : kRenderers) {
    const fs::path png = out / (std::string(renderer.name) + ".png");
    const fs::path log = out / (std::string(renderer.name) + ".log");
    const std::string command =
        "(" + renderer.command(svg, png.string()) + ") 2>'" + log.string() + "'";
    EXPECT_EQ(Status(command), 0) << renderer.name;
    if (std::string(renderer.name) == "ImageMagick") messages = ReadFile(log);
    auto pixels = testing::ReadPng(ReadFile(png));
    if (!pixels) {
      ADD_FAILURE() << renderer.name << " wrote no PNG that the test reads";
      return 1;
    }
    pngs.push_back(std::move(*pixels));
  }
  const testing::PngPixels& a = pngs[0];
  const testing::PngPixels& b = pngs[1];
  if (a.width != b.width || a.height != b.height) return 1;
  constexpr std::size_t kBlock = 8;
  std::size_t blocks = 0;
  std::size_t differ = 0;
  for (std::size_t top = 0; top + kBlock <= a.height; top += kBlock) {
    for (std::size_t left = 0; left + kBlock <= a.width; left += kBlock) {
      std::array<int, 3> sum{};
      for (std::size_t y = top; y < top + kBlock; ++y) {
        for (std::size_t x = left; x < left + kBlock; ++x) {
          const testing::Rgb p = a.At(x, y);
          const testing::Rgb q = b.At(x, y);
          sum[0] += p.r - q.r;
          sum[1] += p.g - q.g;
          sum[2] += p.b - q.b;
        }
      }
      ++blocks;
      const int most = std::max({std::abs(sum[0]), std::abs(sum[1]), std::abs(sum[2])});
      if (most > static_cast<int>(24 * kBlock * kBlock)) ++differ;
    }
  }
  return static_cast<double>(differ) / static_cast<double>(blocks);
}

// ImageMagick's own renderer gave up past a few hundred shapes that named a
// class, leaving out the side view, the scale and the legend, and drew
// translucent clouds opaque: a map of hundreds of items, overlapping
// clouds among them, must come out as librsvg draws it.
TEST(SvgRenderManyItems, ImageMagickDrawsWhatLibrsvgDraws) {
  if (!BothRenderers()) GTEST_SKIP() << "needs librsvg and ImageMagick";
  MapPicture picture("Many");
  for (int slot = 0; slot < 4; ++slot) {
    const double angle = slot * 1.5708;
    picture.OnStartPoint(slot, {40000 * std::cos(angle), 5000.0 * slot, 40000 * std::sin(angle)});
  }
  for (int k = 0; k < 900; ++k) {
    const double t = k * 0.05;
    picture.OnResource(
        ResourceKind::kAsteroid,
        {(5000 + 40 * k) * std::cos(t), 20.0 * k - 9000, (5000 + 40 * k) * std::sin(t)},
        10 + k % 30);
  }
  for (int k = 0; k < 80; ++k) {
    const double t = k * 0.4;
    picture.OnResource(k % 4 == 0 ? ResourceKind::kNebula : ResourceKind::kDustCloud,
                       {30000 * std::cos(t), 200.0 * k - 8000, 30000 * std::sin(t)}, 6000);
  }
  picture.OnWorldBounds({50000, 20000, 50000});
  std::string messages;
  EXPECT_LT(ShareDrawnOtherwise(picture, messages), 0.04);
  EXPECT_EQ(messages, "");
}

// The largest map of the sample of fan-made maps, by the items it shows.
TEST(SvgRenderManyItems, TheLargestSampleMapDrawsAlike) {
  const fs::path root = testing::RealMapsDir() / "corpus";
  const auto levels = testing::LevelFilesUnder(root);
  if (levels.empty()) GTEST_SKIP() << "no map sample at " << root;
  if (!BothRenderers()) GTEST_SKIP() << "needs librsvg and ImageMagick";
  std::optional<MapPicture> largest;
  std::size_t most = 0;
  for (const fs::path& level : levels) {
    MapPicture picture(level.stem().string());
    testing::Session session;
    if (session.Open(level, &picture)) continue;
    const std::size_t items = picture.items().size() + picture.start_points().size();
    if (items > most) {
      most = items;
      largest.emplace(std::move(picture));
    }
  }
  ASSERT_TRUE(largest);
  EXPECT_GT(most, 350u) << largest->title();
  std::string messages;
  EXPECT_LT(ShareDrawnOtherwise(*largest, messages), 0.04) << largest->title();
  EXPECT_EQ(messages, "") << largest->title();
}

}  // namespace
}  // namespace quarvel::preview
