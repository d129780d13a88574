// The preview as shapes in picture coordinates (pixels, y down), for the
// SVG writer to write out.
#ifndef QUARVEL_PREVIEW_PICTURE_DRAWING_H_
#define QUARVEL_PREVIEW_PICTURE_DRAWING_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "preview/map_picture.h"

namespace quarvel::preview {

struct Colour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  double alpha = 1;  // 0 clear to 1 opaque
};

// `role` names what a shape shows ("start-point", "asteroid"), for tests; it
// never changes how it looks, and the SVG file leaves it out: ImageMagick's
// own renderer takes a class attribute for a style to look up, and past a
// few hundred shapes stops drawing.
struct RectShape {
  double x, y, width, height;
  std::optional<Colour> fill;
  std::optional<Colour> stroke;
  double stroke_width = 1;
  std::string_view role;
};

struct CircleShape {
  double cx, cy, radius;
  std::optional<Colour> fill;
  std::optional<Colour> stroke;
  double stroke_width = 1;
  std::string_view role;
};

struct LineShape {
  double x1, y1, x2, y2;
  Colour colour;
  double width = 1;
  std::string_view role;
};

enum class TextAnchor { kStart, kMiddle, kEnd };

// `y` is the baseline; `size` the font's height in pixels, sans-serif.
struct TextShape {
  double x, y;
  std::string text;  // UTF-8
  double size;
  Colour colour;
  TextAnchor anchor = TextAnchor::kStart;
  bool bold = false;
  std::string_view role;
};

using Shape = std::variant<RectShape, CircleShape, LineShape, TextShape>;

struct Drawing {
  double width = 0;
  double height = 0;
  std::vector<Shape> shapes;  // in drawing order, the background first
};

inline constexpr double kDefaultPictureWidth = 1200;
inline constexpr double kDefaultPictureHeight = 640;

// The two views side by side with their frames, the start point markers,
// the resources (or their density), the derelicts as grey squares, a scale
// bar and the legend, laid out
// for a picture of `width` by `height` pixels. The views frame the world
// bounds and whatever lies beyond them; where that would draw the map's
// content eight or more times smaller than a view of its own, they frame
// the content instead, and show of the bounds only the edges that fall
// inside. What lies outside the world bounds is ringed in red, and markers
// that cover one another are labelled with all their players' numbers.
// Below the legend's lines, one note a line says when the resources are
// shown as their density, how many players have no marker (a start point
// that a view has no place for), how many objects lie outside the world
// bounds, which players start at one spot, and when the views frame the
// content rather than the bounds.
Drawing DrawMapPicture(const MapPicture& picture, double width = kDefaultPictureWidth,
                       double height = kDefaultPictureHeight);

// The view from above alone, over the whole of a picture of `width` by
// `height` pixels and framed as DrawMapPicture frames it (the world bounds,
// or the content where they are far larger), with no text at all and its
// markers, dots, squares and lines `ink` times their size there: for a
// picture shown small, drawn without a font.
Drawing DrawTopView(const MapPicture& picture, double width, double height, double ink = 1);

// The legend's lines: the summary lines of what the picture heard, which
// are the Open's own, one start point heard per player. Of a picture that
// places derelicts, the last line counts them; the legend shows it on a row
// of its own, below the others.
std::vector<std::string> LegendLines(const MapPicture& picture);

// A length of 1, 2 or 5 times a power of ten, the longest not above `most`.
double ScaleBarLength(double most);

}  // namespace quarvel::preview

#endif  // QUARVEL_PREVIEW_PICTURE_DRAWING_H_
