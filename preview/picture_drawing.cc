#include "preview/picture_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "conversion/script_text.h"
#include "conversion/summary_lines.h"

namespace quarvel::preview {
namespace {

constexpr Colour kBackground{16, 20, 28};
constexpr Colour kPanel{24, 30, 42};
constexpr Colour kPanelEdge{70, 80, 100};
constexpr Colour kFrame{150, 170, 200};
constexpr Colour kText{225, 230, 240};
constexpr Colour kAsteroid{200, 190, 170};
constexpr Colour kDustCloud{214, 140, 60, 0.3};
constexpr Colour kNebula{150, 90, 220, 0.3};
// One colour per player, told apart also by those who see red and green alike.
constexpr std::array<Colour, kMaxRemasteredPlayers> kPlayerColours = {{{230, 25, 75},
                                                                       {67, 99, 216},
                                                                       {60, 180, 75},
                                                                       {245, 130, 49},
                                                                       {145, 30, 180},
                                                                       {66, 212, 244},
                                                                       {255, 225, 25},
                                                                       {240, 50, 230}}};

constexpr double kMargin = 16;
constexpr double kTitleHeight = 40;
constexpr double kFooterHeight = 78;
constexpr double kViewNameHeight = 24;  // the strip above each view that names it
constexpr double kMarkerRadius = 9;

Colour WithAlpha(Colour colour, double alpha) {
  colour.alpha = alpha;
  return colour;
}

Colour ItemColour(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::kAsteroid:
      return kAsteroid;
    case ResourceKind::kDustCloud:
      return kDustCloud;
    case ResourceKind::kNebula:
      return kNebula;
  }
  return kAsteroid;
}

std::string_view ItemRole(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::kAsteroid:
      return "asteroid";
    case ResourceKind::kDustCloud:
      return "dust-cloud";
    case ResourceKind::kNebula:
      return "nebula";
  }
  return "";
}

// A dot of 1.5 to 6 pixels: larger counts, larger dots.
double AsteroidDotRadius(double count) {
  if (!(count > 0)) return 1.5;
  return std::clamp(1.5 + 0.6 * std::sqrt(count), 1.5, 6.0);
}

// Where one view stands in the picture, and its scale.
struct Panel {
  View view;
  double left, top, width, height;
  double scale;  // pixels per Homeworld 2 unit

  double centre_x() const { return left + width / 2; }
  double centre_y() const { return top + height / 2; }
  double X(const Hw2Position& at) const { return centre_x() + at.x * scale; }
  // North, +Z from above and +Y from the side, is up.
  double Y(const Hw2Position& at) const {
    return centre_y() - (view == View::kTop ? at.z : at.y) * scale;
  }
  bool Inside(double x, double y) const {
    return x >= left && x <= left + width && y >= top && y <= top + height;
  }
};

double Finite(double value) { return std::isfinite(value) ? std::abs(value) : 0; }

class Painter {
 public:
  explicit Painter(const MapPicture& picture, double width, double height)
      : picture_(picture), drawing_{width, height, {}} {}

  Drawing Paint() {
    const double width = drawing_.width;
    const double height = drawing_.height;
    Add(RectShape{0, 0, width, height, kBackground, std::nullopt, 1, "background"});
    const std::string title =
        picture_.title().empty() ? "Homeworld 2 map" : picture_.title() + " in Homeworld 2";
    Add(TextShape{kMargin, 28, title, 18, kText, TextAnchor::kStart, true, "title"});

    const double panel_width = std::max(1.0, (width - 3 * kMargin) / 2);
    const double panel_height =
        std::max(1.0, height - kTitleHeight - kViewNameHeight - kFooterHeight);
    // Both views at one scale, so that distances compare across them.
    const Hw2Position half = HalfExtent();
    const double scale = std::min(
        {panel_width / (2 * half.x), panel_height / (2 * half.z), panel_height / (2 * half.y)});
    const double panel_top = kTitleHeight + kViewNameHeight;
    const Panel top{View::kTop, kMargin, panel_top, panel_width, panel_height, scale};
    const Panel side{View::kSide, 2 * kMargin + panel_width, panel_top, panel_width, panel_height,
                     scale};
    for (const Panel& panel : {top, side}) PaintPanel(panel);
    PaintScaleBar(top);
    PaintLegend(panel_top + panel_height + 52);
    return std::move(drawing_);
  }

 private:
  void Add(Shape shape) { drawing_.shapes.push_back(std::move(shape)); }

  // Half the room each axis needs: the world bounds, and whatever lies
  // beyond them, with a little air.
  Hw2Position HalfExtent() const {
    Hw2Position half = picture_.reach();
    if (const auto& bounds = picture_.world_bounds()) {
      half.x = std::max(half.x, Finite(bounds->x));
      half.y = std::max(half.y, Finite(bounds->y));
      half.z = std::max(half.z, Finite(bounds->z));
    }
    const double largest = std::max({half.x, half.y, half.z, 1.0});
    for (double* axis : {&half.x, &half.y, &half.z}) {
      *axis = std::max(*axis, largest / 1000) * 1.08;
    }
    return half;
  }

  void PaintPanel(const Panel& panel) {
    const bool top = panel.view == View::kTop;
    Add(RectShape{panel.left, panel.top - kViewNameHeight, panel.width,
                  panel.height + kViewNameHeight, kPanel, kPanelEdge, 1,
                  top ? "top-view" : "side-view"});
    Add(TextShape{panel.left + 8, panel.top - 7,
                  top ? "From above: X across, Z up (north)" : "From the side: X across, Y up", 13,
                  kText, TextAnchor::kStart, false, "view-name"});
    if (const auto& bounds = picture_.world_bounds()) {
      const double bx = Finite(bounds->x) * panel.scale;
      const double by = Finite(top ? bounds->z : bounds->y) * panel.scale;
      Add(RectShape{panel.centre_x() - bx, panel.centre_y() - by, 2 * bx, 2 * by, std::nullopt,
                    kFrame, 1.5, "world-bounds"});
    }
    if (picture_.binned()) {
      for (ResourceKind kind :
           {ResourceKind::kDustCloud, ResourceKind::kNebula, ResourceKind::kAsteroid}) {
        PaintDensity(panel, kind);
      }
    } else {
      // Clouds below the asteroids, the larger below the smaller so that
      // none hides another where the drawing cannot show through, the start
      // points above everything.
      std::vector<const MapItem*> clouds;
      for (const MapItem& item : picture_.items()) {
        if (item.kind != ResourceKind::kAsteroid) clouds.push_back(&item);
      }
      std::stable_sort(clouds.begin(), clouds.end(), [](const MapItem* a, const MapItem* b) {
        return Finite(a->size) > Finite(b->size);
      });
      for (const MapItem* cloud : clouds) PaintItem(panel, *cloud);
      for (const MapItem& item : picture_.items()) {
        if (item.kind == ResourceKind::kAsteroid) PaintItem(panel, item);
      }
    }
    const std::vector<StartMarker>& starts = picture_.start_points();
    for (std::size_t k = 0; k < starts.size(); ++k) {
      if (!PaintStart(panel, starts[k])) unmarked_[k] = true;
    }
  }

  void PaintItem(const Panel& panel, const MapItem& item) {
    const double x = panel.X(item.at);
    const double y = panel.Y(item.at);
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const Colour colour = ItemColour(item.kind);
    if (item.kind == ResourceKind::kAsteroid) {
      Add(CircleShape{x, y, AsteroidDotRadius(item.size), colour, std::nullopt, 1, "asteroid"});
    } else {
      const double radius = std::max(2.0, Finite(item.size) * panel.scale);
      Add(CircleShape{x, y, radius, colour, WithAlpha(colour, 0.7), 1, ItemRole(item.kind)});
    }
  }

  void PaintDensity(const Panel& panel, ResourceKind kind) {
    const DensityGrid& grid = picture_.density(kind, panel.view);
    if (grid.max() == 0) return;
    const double cell = 2 * grid.extent() / DensityGrid::kCells * panel.scale;
    const double left = panel.centre_x() - grid.extent() * panel.scale;
    const double bottom = panel.centre_y() + grid.extent() * panel.scale;
    for (int row = 0; row < DensityGrid::kCells; ++row) {
      for (int column = 0; column < DensityGrid::kCells; ++column) {
        const int count = grid.At(column, row);
        if (count == 0) continue;
        const double x = left + column * cell;
        const double y = bottom - (row + 1) * cell;
        if (!panel.Inside(x + cell / 2, y + cell / 2)) continue;
        const double share = std::log1p(count) / std::log1p(grid.max());
        Add(RectShape{x, y, cell, cell, WithAlpha(ItemColour(kind), 0.15 + 0.75 * share),
                      std::nullopt, 1, "density"});
      }
    }
  }

  // Whether the marker has a place in the view.
  bool PaintStart(const Panel& panel, const StartMarker& start) {
    const double x = panel.X(start.at);
    const double y = panel.Y(start.at);
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    const Colour colour =
        kPlayerColours[static_cast<std::size_t>(start.slot) % kPlayerColours.size()];
    Add(CircleShape{x, y, kMarkerRadius, colour, Colour{255, 255, 255}, 1.5, "start-point"});
    Add(TextShape{x, y + 4.5, FormatScriptNumber(start.slot + 1), 12, Colour{255, 255, 255},
                  TextAnchor::kMiddle, true, "player-number"});
    return true;
  }

  void PaintScaleBar(const Panel& panel) {
    if (!(panel.scale > 0) || !std::isfinite(panel.scale)) return;
    const double units = ScaleBarLength(panel.width / 4 / panel.scale);
    const double length = units * panel.scale;
    const double x = panel.left;
    const double y = panel.top + panel.height + 16;
    Add(LineShape{x, y, x + length, y, kText, 2, "scale-bar"});
    Add(LineShape{x, y - 5, x, y + 5, kText, 2, "scale-bar"});
    Add(LineShape{x + length, y - 5, x + length, y + 5, kText, 2, "scale-bar"});
    Add(TextShape{x + length + 8, y + 4, FormatScriptNumber(units) + " units", 12, kText,
                  TextAnchor::kStart, false, "scale-bar"});
  }

  void PaintLegend(double baseline) {
    const std::vector<std::string> lines = LegendLines(picture_);
    const double step = (drawing_.width - 2 * kMargin) / 4;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const double x = kMargin + static_cast<double>(k) * step;
      const double cy = baseline - 4;
      switch (k) {
        case 0:
          Add(CircleShape{x + 8, cy, 7, kPlayerColours[0], Colour{255, 255, 255}, 1.5, "legend"});
          break;
        case 1:
          Add(CircleShape{x + 8, cy, 3, kAsteroid, std::nullopt, 1, "legend"});
          break;
        default: {
          const Colour colour = k == 2 ? kDustCloud : kNebula;
          Add(CircleShape{x + 8, cy, 7, colour, WithAlpha(colour, 0.7), 1, "legend"});
        }
      }
      Add(TextShape{x + 22, baseline, lines[k], 13, kText, TextAnchor::kStart, false, "legend"});
    }
    // What the summary's counts do not show: what the views leave out.
    std::vector<std::string> notes;
    if (picture_.binned()) {
      notes.push_back("More than " + FormatScriptNumber(kMaxKeptItems) +
                      " resources: shown as their density, darker where there are fewer");
    }
    const auto unmarked =
        static_cast<std::size_t>(std::count(unmarked_.begin(), unmarked_.end(), true));
    if (unmarked > 0) {
      notes.push_back(
          FormatScriptNumber(unmarked) +
          (unmarked == 1 ? " player has no marker: its start point has no place in a view"
                         : " players have no marker: their start points have no place in a view"));
    }
    std::string note;
    for (const std::string& part : notes) note += (note.empty() ? "" : "; ") + part;
    if (!note.empty()) {
      Add(TextShape{kMargin, baseline + 18, note, 12, kText, TextAnchor::kStart, false, "legend"});
    }
  }

  const MapPicture& picture_;
  Drawing drawing_;
  // Per start point: whether a view had no place for its marker.
  std::vector<bool> unmarked_ = std::vector<bool>(picture_.start_points().size(), false);
};

}  // namespace

std::vector<std::string> LegendLines(const MapPicture& picture) {
  const auto count = [&](ResourceKind kind) { return static_cast<int>(picture.count(kind)); };
  return SummaryLines(picture.start_points().size(),
                      {count(ResourceKind::kAsteroid), count(ResourceKind::kDustCloud),
                       count(ResourceKind::kNebula)});
}

double ScaleBarLength(double most) {
  if (!(most > 0) || !std::isfinite(most)) return 1;
  double power = std::pow(10.0, std::floor(std::log10(most)));
  for (double step : {5.0, 2.0, 1.0}) {
    if (step * power <= most) return step * power;
  }
  return power;
}

Drawing DrawMapPicture(const MapPicture& picture, double width, double height) {
  return Painter(picture, width, height).Paint();
}

}  // namespace quarvel::preview
