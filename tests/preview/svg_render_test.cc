// The preview of examples/Duel as common SVG renderers draw it: its small
// labels must come out in the text's colour, not outlined over by a stroke.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "preview/svg_writer.h"
#include "tests/conversion/pass_runner.h"
#include "tests/preview/png_pixels.h"

namespace quarvel::preview {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScratchDir;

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
       return "rsvg-convert -o '" + out + "' '" + in + "'";
     }},
    // ImageMagick's own renderer, not the librsvg it may hand SVG to; it
    // knows no "sans-serif", so it is given a font that setup installs.
    {"ImageMagick", "convert -list format 2>/dev/null | grep -q '^ *MSVG'",
     [](const std::string& in, const std::string& out) {
       return "convert -font Liberation-Sans 'msvg:" + in + "' 'png32:" + out + "'";
     }},
};

void PrintTo(const Renderer& renderer, std::ostream* out) { *out << renderer.name; }

bool Quiet(const std::string& command) {
  return std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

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

}  // namespace
}  // namespace quarvel::preview
