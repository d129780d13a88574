#include "preview/raster_image.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace quarvel::preview {
namespace {

bool AllFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

double Clamp01(double value) { return std::clamp(value, 0.0, 1.0); }

// The part of pixel column (or row) `p`, [p, p + 1), that [from, to) covers.
double Overlap(int p, double from, double to) {
  return std::max(0.0, std::min(p + 1.0, to) - std::max(static_cast<double>(p), from));
}

// The first pixel index at or after `value`'s pixel, and the one past the
// last, kept to [0, size]: coordinates of any size, even far outside,
// give no overflow.
int FloorIn(double value, int size) {
  return static_cast<int>(std::floor(std::clamp(value, -1.0, size + 1.0)));
}
int CeilIn(double value, int size) {
  return static_cast<int>(std::ceil(std::clamp(value, -1.0, size + 1.0)));
}

// How much of a pixel whose centre is `distance` from an edge lies on the
// inner side of it: a ramp one pixel wide, centred on the edge.
double EdgeCoverage(double reach, double distance) { return Clamp01(reach - distance + 0.5); }

struct ShapeRasterizer {
  RasterImage& image;
  int columns = image.width();
  int rows = image.height();

  // The box [x0, x1) by [y0, y1), each edge pixel by the area it covers.
  void FillBox(double x0, double y0, double x1, double y1, const Colour& colour) const {
    if (!(x1 > x0 && y1 > y0)) return;
    const int left = std::max(0, FloorIn(x0, columns));
    const int right = std::min(columns, CeilIn(x1, columns));
    const int top = std::max(0, FloorIn(y0, rows));
    const int bottom = std::min(rows, CeilIn(y1, rows));
    for (int y = top; y < bottom; ++y) {
      const double down = Overlap(y, y0, y1);
      for (int x = left; x < right; ++x) image.Blend(x, y, colour, down * Overlap(x, x0, x1));
    }
  }

  // The outline of a box, `line_width` wide and centred on its edges: the outer
  // box less the inner, pixel by pixel, so that no pixel is blended twice.
  void StrokeBox(double x0, double y0, double x1, double y1, double line_width,
                 const Colour& colour) const {
    const double half = line_width / 2;
    const double ox0 = x0 - half, oy0 = y0 - half, ox1 = x1 + half, oy1 = y1 + half;
    const double ix0 = x0 + half, iy0 = y0 + half, ix1 = x1 - half, iy1 = y1 - half;
    if (!(ix1 > ix0 && iy1 > iy0)) {
      FillBox(ox0, oy0, ox1, oy1, colour);
      return;
    }
    const int left = std::max(0, FloorIn(ox0, columns));
    const int right = std::min(columns, CeilIn(ox1, columns));
    const int top = std::max(0, FloorIn(oy0, rows));
    const int bottom = std::min(rows, CeilIn(oy1, rows));
    // Columns wholly inside the inner box, skipped on rows wholly inside it.
    const int hole_left = std::clamp(CeilIn(ix0, columns), left, right);
    const int hole_right = std::clamp(FloorIn(ix1, columns), hole_left, right);
    for (int y = top; y < bottom; ++y) {
      const double outer = Overlap(y, oy0, oy1);
      const double inner = Overlap(y, iy0, iy1);
      const auto blend = [&](int x) {
        image.Blend(x, y, colour, outer * Overlap(x, ox0, ox1) - inner * Overlap(x, ix0, ix1));
      };
      if (inner >= 1) {
        for (int x = left; x < hole_left; ++x) blend(x);
        for (int x = hole_right; x < right; ++x) blend(x);
      } else {
        for (int x = left; x < right; ++x) blend(x);
      }
    }
  }

  // The ring between radii `inner` and `outer` around (cx, cy); a disc
  // where `inner` is 0.
  void Ring(double cx, double cy, double inner, double outer, const Colour& colour) const {
    if (!(outer > inner) || !(outer > 0)) return;
    const double reach = outer + 0.5;
    const int top = std::max(0, FloorIn(cy - reach, rows));
    const int bottom = std::min(rows, CeilIn(cy + reach, rows));
    for (int y = top; y < bottom; ++y) {
      const double dy = y + 0.5 - cy;
      if (std::abs(dy) >= reach) continue;
      const double span = std::sqrt(reach * reach - dy * dy);
      const int left = std::max(0, FloorIn(cx - span - 0.5, columns));
      const int right = std::min(columns, CeilIn(cx + span - 0.5, columns) + 1);
      // Pixels whose centre is this close to the centre, across, are wholly
      // covered (a disc) or wholly in its hole (a ring).
      const double full = outer > 0.5 && std::abs(dy) < outer - 0.5
                              ? std::sqrt((outer - 0.5) * (outer - 0.5) - dy * dy)
                              : -1;
      const double hole = inner > 0.5 && std::abs(dy) < inner - 0.5
                              ? std::sqrt((inner - 0.5) * (inner - 0.5) - dy * dy)
                              : -1;
      for (int x = left; x < right; ++x) {
        const double dx = std::abs(x + 0.5 - cx);
        if (dx < hole) {
          // On to the first pixel past the hole.
          const int past = CeilIn(cx + hole - 0.5, columns);
          if (past > x) {
            x = past - 1;
            continue;
          }
        }
        if (inner <= 0 && dx <= full) {
          image.Blend(x, y, colour, 1);
          continue;
        }
        const double distance = std::hypot(dx, dy);
        const double coverage =
            EdgeCoverage(outer, distance) - (inner > 0 ? EdgeCoverage(inner, distance) : 0);
        image.Blend(x, y, colour, coverage);
      }
    }
  }

  void operator()(const RectShape& rect) const {
    if (!AllFinite({rect.x, rect.y, rect.width, rect.height, rect.stroke_width})) return;
    if (!(rect.width > 0 && rect.height > 0)) return;
    const double x1 = rect.x + rect.width;
    const double y1 = rect.y + rect.height;
    if (rect.fill) FillBox(rect.x, rect.y, x1, y1, *rect.fill);
    if (rect.stroke && rect.stroke_width > 0) {
      StrokeBox(rect.x, rect.y, x1, y1, rect.stroke_width, *rect.stroke);
    }
  }

  void operator()(const CircleShape& circle) const {
    if (!AllFinite({circle.cx, circle.cy, circle.radius, circle.stroke_width})) return;
    if (!(circle.radius > 0)) return;
    if (circle.fill) Ring(circle.cx, circle.cy, 0, circle.radius, *circle.fill);
    if (circle.stroke && circle.stroke_width > 0) {
      const double half = circle.stroke_width / 2;
      Ring(circle.cx, circle.cy, std::max(0.0, circle.radius - half), circle.radius + half,
           *circle.stroke);
    }
  }

  void operator()(const LineShape& line) const {
    if (!AllFinite({line.x1, line.y1, line.x2, line.y2, line.width})) return;
    const double length = std::hypot(line.x2 - line.x1, line.y2 - line.y1);
    if (!(length > 0) || !(line.width > 0)) return;
    const double ux = (line.x2 - line.x1) / length;
    const double uy = (line.y2 - line.y1) / length;
    const double half = line.width / 2;
    const double pad = half + 1;
    const int left = std::max(0, FloorIn(std::min(line.x1, line.x2) - pad, columns));
    const int right = std::min(columns, CeilIn(std::max(line.x1, line.x2) + pad, columns));
    const int top = std::max(0, FloorIn(std::min(line.y1, line.y2) - pad, rows));
    const int bottom = std::min(rows, CeilIn(std::max(line.y1, line.y2) + pad, rows));
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        const double qx = x + 0.5 - line.x1;
        const double qy = y + 0.5 - line.y1;
        const double along = qx * ux + qy * uy;
        const double across = std::abs(qx * uy - qy * ux);
        // Butt ends: the line stops square at both of its points.
        const double coverage =
            EdgeCoverage(half, across) * Clamp01(std::min(along, length - along) + 0.5);
        image.Blend(x, y, line.colour, coverage);
      }
    }
  }

  void operator()(const TextShape& text) const { static_cast<void>(text); }
};

}  // namespace

RasterImage::RasterImage(int width, int height, Rgb ground)
    : width_(std::max(0, width)), height_(std::max(0, height)) {
  const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  pixels_.resize(3 * count);
  for (std::size_t k = 0; k < count; ++k) {
    pixels_[3 * k] = ground.r;
    pixels_[3 * k + 1] = ground.g;
    pixels_[3 * k + 2] = ground.b;
  }
}

Rgb RasterImage::At(int x, int y) const {
  const std::size_t at = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                              static_cast<std::size_t>(x));
  return {pixels_[at], pixels_[at + 1], pixels_[at + 2]};
}

void RasterImage::Draw(const Shape& shape) { std::visit(ShapeRasterizer{*this}, shape); }

void RasterImage::Blend(int x, int y, const Colour& colour, double coverage) {
  const double alpha = Clamp01(colour.alpha) * Clamp01(coverage);
  if (!(alpha > 0)) return;
  std::uint8_t* pixel =
      &pixels_[3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(x))];
  if (alpha >= 1) {
    pixel[0] = colour.r;
    pixel[1] = colour.g;
    pixel[2] = colour.b;
    return;
  }
  // In the colours' own values, as SVG renderers blend.
  const auto mix = [alpha](std::uint8_t under, std::uint8_t over) {
    return static_cast<std::uint8_t>(std::lround(under + (over - under) * alpha));
  };
  pixel[0] = mix(pixel[0], colour.r);
  pixel[1] = mix(pixel[1], colour.g);
  pixel[2] = mix(pixel[2], colour.b);
}

RasterImage RasterizeDrawing(const Drawing& drawing) {
  const auto side = [](double value) {
    return std::isfinite(value) ? static_cast<int>(std::lround(std::clamp(value, 0.0, 65535.0)))
                                : 0;
  };
  RasterImage image(side(drawing.width), side(drawing.height));
  for (const Shape& shape : drawing.shapes) image.Draw(shape);
  return image;
}

}  // namespace quarvel::preview
