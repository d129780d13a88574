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
// Grey, and square where every resource is round.
constexpr Colour kDerelict{165, 170, 180};
// One colour per player, told apart also by those who see red and green alike.
constexpr std::array<Colour, kMaxRemasteredPlayers> kPlayerColours = {{{230, 25, 75},
                                                                       {67, 99, 216},
                                                                       {60, 180, 75},
                                                                       {245, 130, 49},
                                                                       {145, 30, 180},
                                                                       {66, 212, 244},
                                                                       {255, 225, 25},
                                                                       {240, 50, 230}}};

constexpr Colour kContentFrame{110, 200, 170};
constexpr Colour kOutside{255, 70, 70};

constexpr double kMargin = 16;
constexpr double kTitleHeight = 40;
constexpr double kFooterHeight = 78;    // the scale bar, the legend and one note
constexpr double kNoteHeight = 16;      // each note past the first
constexpr double kViewNameHeight = 24;  // the strip above each view that names it
constexpr double kMarkerRadius = 9;
constexpr double kDerelictSide = 6;
constexpr double kAir = 1.08;  // room around what a view shows
// Content that a view of the world bounds would draw this many times
// smaller than a view of its own is framed on its own: a universe of
// millions of units around a map of thousands shows nothing but a dot.
constexpr double kFarLarger = 8;
// The least room a view of the content takes, so that a map whose every
// item stands on one spot still gets a view of some size.
constexpr double kLeastContentReach = 500;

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

struct Box {
  double x, y, width, height;
  bool Meets(const Box& other) const {
    return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
           other.y < y + height;
  }
};

double Finite(double value) { return std::isfinite(value) ? std::abs(value) : 0; }

// The pixels per unit at which `half` fills the view from above, and the
// one from the side unless it is left out.
double FitScale(const Hw2Position& half, double panel_width, double panel_height, bool top_only) {
  const double top = std::min(panel_width / (2 * half.x), panel_height / (2 * half.z));
  return top_only ? top : std::min(top, panel_height / (2 * half.y));
}

bool IsFinite(const Hw2Position& at) {
  return std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z);
}

bool Outside(const Hw2Position& at, const Hw2Position& bounds) {
  return IsFinite(at) && (std::abs(at.x) > Finite(bounds.x) || std::abs(at.y) > Finite(bounds.y) ||
                          std::abs(at.z) > Finite(bounds.z));
}

bool Beyond(const Hw2Position& reach, const Hw2Position& bounds) {
  return reach.x > Finite(bounds.x) || reach.y > Finite(bounds.y) || reach.z > Finite(bounds.z);
}

// "players 1 and 2", "players 1, 3 and 4".
std::string Players(const std::vector<int>& slots) {
  std::string text = "players ";
  for (std::size_t k = 0; k < slots.size(); ++k) {
    if (k > 0) text += k + 1 == slots.size() ? " and " : ", ";
    text += FormatScriptNumber(slots[k] + 1);
  }
  return text;
}

// How the picture is laid out: both views with their texts, or the view
// from above alone over the whole picture, without a text, its marks
// `ink` times their size in the views, for a picture seen small.
struct Layout {
  bool top_alone = false;
  double ink = 1;
};

class Painter {
 public:
  explicit Painter(const MapPicture& picture, double width, double height, Layout layout = {})
      : picture_(picture), drawing_{width, height, {}}, layout_(layout) {}

  // The view from above alone, filling the picture; texts and the labels
  // of shared spots are left out, there being no font to draw them with.
  Drawing PaintTopAlone() {
    const double width = drawing_.width;
    const double height = drawing_.height;
    Add(RectShape{0, 0, width, height, kPanel, std::nullopt, 1, "background"});
    const double panel_width = std::max(1.0, width);
    const double panel_height = std::max(1.0, height);
    double scale = FitScale(HalfExtent(), panel_width, panel_height, true);
    if (ZoomsToContent(scale, panel_width, panel_height)) {
      zoomed_ = true;
      scale = FitScale(ContentExtent(), panel_width, panel_height, true);
    }
    PaintPanel(Panel{View::kTop, 0, 0, panel_width, panel_height, scale});
    return std::move(drawing_);
  }

  Drawing Paint() {
    const double width = drawing_.width;
    const double height = drawing_.height;
    Add(RectShape{0, 0, width, height, kBackground, std::nullopt, 1, "background"});
    const std::string title =
        picture_.title().empty() ? "Homeworld 2 map" : picture_.title() + " in Homeworld 2";
    Add(TextShape{kMargin, 28, title, 18, kText, TextAnchor::kStart, true, "title"});

    std::vector<std::string> notes = Notes();
    const double panel_width = std::max(1.0, (width - 3 * kMargin) / 2);
    // The derelicts' line, too long for a place in the legend's row, takes
    // a row of its own below it, where the notes would begin.
    const std::size_t rows_below = picture_.places_derelicts() ? 1 : 0;
    const auto panel_height = [&] {
      const double footer =
          kFooterHeight +
          kNoteHeight *
              static_cast<double>(std::max<std::size_t>(notes.size() + rows_below, 1) - 1);
      return std::max(1.0, height - kTitleHeight - kViewNameHeight - footer);
    };
    // Both views at one scale, so that distances compare across them.
    double scale = FitScale(HalfExtent(), panel_width, panel_height(), false);
    if (ZoomsToContent(scale, panel_width, panel_height())) {
      const Hw2Position& bounds = *picture_.world_bounds();
      notes.push_back("Zoomed to the map's content, in its own frame: the world bounds reach " +
                      FormatScriptNumber(std::round(
                          std::max({Finite(bounds.x), Finite(bounds.y), Finite(bounds.z)}))) +
                      " units from the centre, far beyond");
      zoomed_ = true;
      scale = FitScale(ContentExtent(), panel_width, panel_height(), false);
    }
    const double panel_top = kTitleHeight + kViewNameHeight;
    const Panel top{View::kTop, kMargin, panel_top, panel_width, panel_height(), scale};
    const Panel side{View::kSide, 2 * kMargin + panel_width, panel_top, panel_width, panel_height(),
                     scale};
    for (const Panel& panel : {top, side}) PaintPanel(panel);
    PaintScaleBar(top);
    PaintLegend(panel_top + panel_height() + 52, notes);
    return std::move(drawing_);
  }

 private:
  void Add(Shape shape) { drawing_.shapes.push_back(std::move(shape)); }

  // Whether the views are to frame the content rather than the world
  // bounds, which would draw it kFarLarger or more times smaller at `scale`.
  bool ZoomsToContent(double scale, double panel_width, double panel_height) const {
    if (!picture_.world_bounds()) return false;
    // Content all on one spot shows no more when framed on its own.
    const Hw2Position& reach = picture_.reach();
    const bool spread = std::max({reach.x, reach.y, reach.z}) >= kLeastContentReach;
    return spread && FitScale(ContentExtent(), panel_width, panel_height, layout_.top_alone) >=
                         kFarLarger * scale;
  }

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
      *axis = std::max(*axis, largest / 1000) * kAir;
    }
    return half;
  }

  // The content alone: the start points, the resources (clouds with their
  // radius) and the derelicts.
  Hw2Position ContentReach() const {
    Hw2Position reach = picture_.reach();
    for (double* axis : {&reach.x, &reach.y, &reach.z}) {
      *axis = std::max(*axis, kLeastContentReach);
    }
    return reach;
  }

  Hw2Position ContentExtent() const {
    Hw2Position half = ContentReach();
    for (double* axis : {&half.x, &half.y, &half.z}) *axis *= kAir;
    return half;
  }

  // What the summary's counts do not show: what the views leave out, or
  // show otherwise than as they are.
  std::vector<std::string> Notes() const {
    std::vector<std::string> notes;
    if (picture_.binned()) {
      notes.push_back("More than " + FormatScriptNumber(kMaxKeptItems) +
                      " resources: shown as their density, darker where there are fewer");
    }
    const std::vector<StartMarker>& starts = picture_.start_points();
    const auto unmarked = static_cast<std::size_t>(
        std::count_if(starts.begin(), starts.end(),
                      [](const StartMarker& start) { return !IsFinite(start.at); }));
    if (unmarked > 0) {
      notes.push_back(
          FormatScriptNumber(unmarked) +
          (unmarked == 1 ? " player has no marker: its start point has no place in a view"
                         : " players have no marker: their start points have no place in a view"));
    }
    if (const auto& bounds = picture_.world_bounds()) {
      std::size_t outside = 0;
      for (const StartMarker& start : starts)
        if (Outside(start.at, *bounds)) ++outside;
      for (const MapItem& item : picture_.items())
        if (Outside(item.at, *bounds)) ++outside;
      for (const Hw2Position& derelict : picture_.derelicts())
        if (Outside(derelict, *bounds)) ++outside;
      if (outside > 0) {
        notes.push_back(FormatScriptNumber(outside) +
                        (outside == 1 ? " object lies" : " objects lie") +
                        " outside the world bounds: ringed in red");
      }
      if (picture_.binned() && Beyond(picture_.resource_reach(), *bounds)) {
        notes.push_back("Resources lie outside the world bounds too, among the density");
      }
    }
    std::string shared;
    for (const std::vector<int>& group : SharedStarts()) {
      shared +=
          shared.empty() ? Players(group) + " start at one spot" : "; so do " + Players(group);
    }
    if (!shared.empty()) {
      shared[0] = 'P';
      notes.push_back(shared);
    }
    return notes;
  }

  // The players, by slot, of each spot where more than one starts.
  std::vector<std::vector<int>> SharedStarts() const {
    const std::vector<StartMarker>& starts = picture_.start_points();
    std::vector<std::vector<int>> groups;
    std::vector<bool> taken(starts.size(), false);
    for (std::size_t a = 0; a < starts.size(); ++a) {
      if (taken[a] || !IsFinite(starts[a].at)) continue;
      std::vector<int> group{starts[a].slot};
      for (std::size_t b = a + 1; b < starts.size(); ++b) {
        const Hw2Position& one = starts[a].at;
        const Hw2Position& other = starts[b].at;
        if (!taken[b] && one.x == other.x && one.y == other.y && one.z == other.z) {
          taken[b] = true;
          group.push_back(starts[b].slot);
        }
      }
      if (group.size() > 1) groups.push_back(std::move(group));
    }
    return groups;
  }

  void PaintPanel(const Panel& panel) {
    const bool top = panel.view == View::kTop;
    if (!layout_.top_alone) {
      Add(RectShape{panel.left, panel.top - kViewNameHeight, panel.width,
                    panel.height + kViewNameHeight, kPanel, kPanelEdge, 1,
                    top ? "top-view" : "side-view"});
      Add(TextShape{panel.left + 8, panel.top - 7,
                    top ? "From above: X across, Z up (north)" : "From the side: X across, Y up",
                    13, kText, TextAnchor::kStart, false, "view-name"});
    }
    const double line = 1.5 * layout_.ink;
    if (const auto& bounds = picture_.world_bounds()) {
      const double bx = Finite(bounds->x) * panel.scale;
      const double by = Finite(top ? bounds->z : bounds->y) * panel.scale;
      if (zoomed_) {
        PaintClippedFrame(panel, bx, by);
        const Hw2Position reach = ContentReach();
        const double cx = reach.x * panel.scale;
        const double cy = (top ? reach.z : reach.y) * panel.scale;
        Add(RectShape{panel.centre_x() - cx, panel.centre_y() - cy, 2 * cx, 2 * cy, std::nullopt,
                      kContentFrame, line, "content-frame"});
      } else {
        Add(RectShape{panel.centre_x() - bx, panel.centre_y() - by, 2 * bx, 2 * by, std::nullopt,
                      kFrame, line, "world-bounds"});
      }
    }
    if (picture_.binned()) {
      for (ResourceKind kind :
           {ResourceKind::kDustCloud, ResourceKind::kNebula, ResourceKind::kAsteroid}) {
        PaintDensity(panel, picture_.density(kind, panel.view), ItemColour(kind));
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
    // Above the resources that crowd around them, below the start points.
    if (picture_.derelicts_binned()) {
      PaintDensity(panel, picture_.derelict_density(panel.view), kDerelict);
    }
    for (const Hw2Position& derelict : picture_.derelicts()) PaintDerelict(panel, derelict);
    PaintStarts(panel);
  }

  // The edges of the world bounds' frame that fall inside the view, when
  // it shows the content only.
  void PaintClippedFrame(const Panel& panel, double bx, double by) {
    const double left = panel.centre_x() - bx;
    const double right = panel.centre_x() + bx;
    const double upper = panel.centre_y() - by;
    const double lower = panel.centre_y() + by;
    const double x1 = std::max(left, panel.left);
    const double x2 = std::min(right, panel.left + panel.width);
    const double y1 = std::max(upper, panel.top);
    const double y2 = std::min(lower, panel.top + panel.height);
    if (x1 > x2 || y1 > y2) return;
    for (const double x : {left, right}) {
      if (x >= panel.left && x <= panel.left + panel.width) {
        Add(LineShape{x, y1, x, y2, kFrame, 1.5 * layout_.ink, "world-bounds"});
      }
    }
    for (const double y : {upper, lower}) {
      if (y >= panel.top && y <= panel.top + panel.height) {
        Add(LineShape{x1, y, x2, y, kFrame, 1.5 * layout_.ink, "world-bounds"});
      }
    }
  }

  // A ring around what lies outside the world bounds.
  void RingIfOutside(const Hw2Position& at, double x, double y, double radius) {
    const auto& bounds = picture_.world_bounds();
    if (!bounds || !Outside(at, *bounds)) return;
    Add(CircleShape{x, y, radius + 4 * layout_.ink, std::nullopt, kOutside, 1.5 * layout_.ink,
                    "outside-bounds"});
  }

  void PaintItem(const Panel& panel, const MapItem& item) {
    const double x = panel.X(item.at);
    const double y = panel.Y(item.at);
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const Colour colour = ItemColour(item.kind);
    if (item.kind == ResourceKind::kAsteroid) {
      const double radius = AsteroidDotRadius(item.size) * layout_.ink;
      Add(CircleShape{x, y, radius, colour, std::nullopt, 1, "asteroid"});
      RingIfOutside(item.at, x, y, radius);
    } else {
      const double radius = std::max(2.0 * layout_.ink, Finite(item.size) * panel.scale);
      Add(CircleShape{x, y, radius, colour, WithAlpha(colour, 0.7), layout_.ink,
                      ItemRole(item.kind)});
      RingIfOutside(item.at, x, y, radius);
    }
  }

  void PaintDerelict(const Panel& panel, const Hw2Position& at) {
    const double x = panel.X(at);
    const double y = panel.Y(at);
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const double half = kDerelictSide / 2 * layout_.ink;
    Add(RectShape{x - half, y - half, 2 * half, 2 * half, kDerelict, std::nullopt, 1, "derelict"});
    RingIfOutside(at, x, y, half);
  }

  void PaintDensity(const Panel& panel, const DensityGrid& grid, const Colour& colour) {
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
        Add(RectShape{x, y, cell, cell, WithAlpha(colour, 0.15 + 0.75 * share), std::nullopt, 1,
                      "density"});
      }
    }
  }

  // Each start point's marker, and beside markers that cover one another
  // in the view the numbers of all the players there, since only the top
  // one's number shows.
  void PaintStarts(const Panel& panel) {
    struct Placed {
      double x, y;
      int slot;
    };
    std::vector<Placed> placed;
    for (const StartMarker& start : picture_.start_points()) {
      const double x = panel.X(start.at);
      const double y = panel.Y(start.at);
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      const Colour colour =
          kPlayerColours[static_cast<std::size_t>(start.slot) % kPlayerColours.size()];
      const double radius = kMarkerRadius * layout_.ink;
      Add(CircleShape{x, y, radius, colour, Colour{255, 255, 255}, 1.5 * layout_.ink,
                      "start-point"});
      if (!layout_.top_alone) {
        Add(TextShape{x, y + 4.5, FormatScriptNumber(start.slot + 1), 12, Colour{255, 255, 255},
                      TextAnchor::kMiddle, true, "player-number"});
      }
      RingIfOutside(start.at, x, y, radius);
      placed.push_back({x, y, start.slot});
    }
    if (layout_.top_alone) return;
    // Where a label must not go: on a marker, or on another label.
    std::vector<Box> taken;
    taken.reserve(2 * placed.size());
    for (const Placed& marker : placed) {
      taken.push_back({marker.x - kMarkerRadius, marker.y - kMarkerRadius, 2 * kMarkerRadius,
                       2 * kMarkerRadius});
    }
    std::vector<bool> grouped(placed.size(), false);
    for (std::size_t a = 0; a < placed.size(); ++a) {
      if (grouped[a]) continue;
      std::vector<int> slots{placed[a].slot};
      for (std::size_t b = a + 1; b < placed.size(); ++b) {
        if (!grouped[b] &&
            std::hypot(placed[b].x - placed[a].x, placed[b].y - placed[a].y) < kMarkerRadius) {
          grouped[b] = true;
          slots.push_back(placed[b].slot);
        }
      }
      if (slots.size() < 2) continue;
      std::sort(slots.begin(), slots.end());
      std::string numbers;
      for (const int slot : slots) {
        numbers += (numbers.empty() ? "" : ", ") + FormatScriptNumber(slot + 1);
      }
      // On a ground of its own, since it stands among the items: right of
      // the marker, else left of it, else below, where no marker or other
      // label is.
      const double label_width = 7.5 * static_cast<double>(numbers.size()) + 4;
      const double x = placed[a].x;
      const double y = placed[a].y;
      const std::array<Box, 3> places = {
          {{x + kMarkerRadius + 2, y - 8, label_width, 16},
           {x - kMarkerRadius - 2 - label_width, y - 8, label_width, 16},
           {x - label_width / 2, y + kMarkerRadius + 2, label_width, 16}}};
      Box box = places[0];
      for (const Box& place : places) {
        const bool free = std::none_of(taken.begin(), taken.end(),
                                       [&](const Box& other) { return other.Meets(place); });
        if (free) {
          box = place;
          break;
        }
      }
      taken.push_back(box);
      Add(RectShape{box.x, box.y, box.width, box.height, WithAlpha(kBackground, 0.8), std::nullopt,
                    1, "shared-spot"});
      Add(TextShape{box.x + 2, box.y + 12, numbers, 12, kText, TextAnchor::kStart, true,
                    "shared-spot"});
    }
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

  void PaintLegend(double baseline, const std::vector<std::string>& notes) {
    std::vector<std::string> lines = LegendLines(picture_);
    std::optional<std::string> derelicts;
    if (picture_.places_derelicts()) {
      derelicts = std::move(lines.back());
      lines.pop_back();
    }
    const double step = (drawing_.width - 2 * kMargin) /
                        static_cast<double>(std::max<std::size_t>(lines.size(), 4));
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const double x = kMargin + static_cast<double>(k) * step;
      const double cy = baseline - 4;
      switch (k) {
        case 0:
          Add(CircleShape{x + 8, cy, 7, kPlayerColours[0], Colour{255, 255, 255}, 1.5, "legend"});
          break;
        case 1:
        case 4:  // the objects placed
          Add(CircleShape{x + 8, cy, 3, kAsteroid, std::nullopt, 1, "legend"});
          break;
        default: {
          const Colour colour = k == 2 ? kDustCloud : kNebula;
          Add(CircleShape{x + 8, cy, 7, colour, WithAlpha(colour, 0.7), 1, "legend"});
        }
      }
      Add(TextShape{x + 22, baseline, lines[k], 13, kText, TextAnchor::kStart, false, "legend"});
    }
    double below = baseline + 18;
    if (derelicts) {
      const double half = kDerelictSide / 2;
      Add(RectShape{kMargin + 8 - half, below - 4 - half, 2 * half, 2 * half, kDerelict,
                    std::nullopt, 1, "legend"});
      Add(TextShape{kMargin + 22, below, *derelicts, 13, kText, TextAnchor::kStart, false,
                    "legend"});
      below += kNoteHeight;
    }
    for (std::size_t k = 0; k < notes.size(); ++k) {
      Add(TextShape{kMargin, below + kNoteHeight * static_cast<double>(k), notes[k], 12, kText,
                    TextAnchor::kStart, false, "legend"});
    }
  }

  const MapPicture& picture_;
  Drawing drawing_;
  Layout layout_;
  bool zoomed_ = false;  // the views show the content, not the world bounds
};

}  // namespace

std::vector<std::string> LegendLines(const MapPicture& picture) {
  const auto count = [&](ResourceKind kind) { return static_cast<int>(picture.count(kind)); };
  std::vector<std::string> lines;
  if (!picture.filled()) {
    lines = SummaryLines(picture.start_points().size(),
                         {count(ResourceKind::kAsteroid), count(ResourceKind::kDustCloud),
                          count(ResourceKind::kNebula)});
  } else {
    // The summary's lines count the volumes, of which the picture shows the
    // objects; a nebula stays one line.
    const auto volumes = [&](ResourceKind kind) { return static_cast<int>(picture.volumes(kind)); };
    lines = SummaryLines(picture.start_points().size(),
                         {volumes(ResourceKind::kAsteroid), volumes(ResourceKind::kDustCloud),
                          count(ResourceKind::kNebula)});
    lines.push_back(ObjectsSummaryLine(picture.objects_placed()));
  }
  if (picture.places_derelicts()) {
    lines.push_back(DerelictsSummaryLine(picture.derelict_counts()));
  }
  return lines;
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

Drawing DrawTopView(const MapPicture& picture, double width, double height, double ink) {
  return Painter(picture, width, height, Layout{true, ink}).PaintTopAlone();
}

}  // namespace quarvel::preview
