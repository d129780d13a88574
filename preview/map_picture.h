// What a preview of a converted map shows, gathered while the Open runs:
// the start points, the resources, the derelicts and the world bounds, in
// Homeworld 2 units. Memory stays flat: past kMaxKeptItems resources (or
// derelicts) the picture keeps a density grid per kind and view instead of
// each item.
#ifndef QUARVEL_PREVIEW_MAP_PICTURE_H_
#define QUARVEL_PREVIEW_MAP_PICTURE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_state.h"
#include "conversion/level_header.h"
#include "conversion/map_listener.h"

namespace quarvel::preview {

inline constexpr std::size_t kMaxKeptItems = 20000;

inline constexpr std::size_t kResourceKinds = 3;
static_assert(static_cast<std::size_t>(ResourceKind::kNebula) + 1 == kResourceKinds);

struct MapItem {
  ResourceKind kind;
  Hw2Position at;
  double size;  // an asteroid's count field, a cloud's radius
};

struct StartMarker {
  int slot;  // from 0; the picture numbers players from 1
  Hw2Position at;
};

// How many items fall into each square cell of one view, over
// [-extent, extent] on both of its axes. The extent doubles, four cells
// becoming one, when an item lands outside, so the grid never grows.
class DensityGrid {
 public:
  static constexpr int kCells = 64;  // along each axis; a multiple of 4

  void Add(double across, double up);
  double extent() const { return extent_; }
  int At(int column, int row) const;  // row 0 at -extent
  int max() const { return max_; }

 private:
  void Grow();

  double extent_ = 0;
  std::vector<int> counts_;
  int max_ = 0;
};

// The two views of the picture: from above (X across, Z up) and from the
// side (X across, Y up).
enum class View { kTop, kSide };

class MapPicture : public MapListener {
 public:
  // `filled`: of a conversion that fills each volume with its objects, whose
  // summary counts the volumes and the objects they placed.
  // `places_derelicts`: of a conversion for the Remastered edition, which
  // places the map's derelicts and whose summary says how many it placed
  // and left out.
  explicit MapPicture(std::string title = "", bool filled = false, bool places_derelicts = false)
      : title_(std::move(title)), filled_(filled), places_derelicts_(places_derelicts) {}

  void OnStartPoint(int slot, const Hw2Position& at) override;
  void OnResource(ResourceKind kind, const Hw2Position& at, double size) override;
  void OnWorldBounds(const Hw2Position& extent) override;
  void OnVolume(ResourceKind kind, std::uint32_t objects) override;
  void OnDerelict(const Hw2Position& at, std::string_view type) override;
  void OnDerelictLeftOut(std::string_view type) override;

  bool filled() const { return filled_; }
  // The filled volumes of each kind, and the objects they placed.
  std::size_t volumes(ResourceKind kind) const { return volumes_[static_cast<std::size_t>(kind)]; }
  std::int64_t objects_placed() const { return objects_placed_; }

  bool places_derelicts() const { return places_derelicts_; }
  const DerelictCounts& derelict_counts() const { return derelict_counts_; }
  std::int64_t derelicts_placed() const { return derelict_counts_.placed; }
  std::int64_t derelicts_left_out() const { return derelict_counts_.left_out; }
  // The types of those left out as the map writes them, each once, in the
  // order first met.
  const std::vector<std::string>& left_out_types() const { return derelict_counts_.left_out_types; }
  // Each placed derelict, until there were more than kMaxKeptItems; then
  // empty, and derelict_density holds them.
  const std::vector<Hw2Position>& derelicts() const { return derelicts_; }
  bool derelicts_binned() const { return derelicts_binned_; }
  const DensityGrid& derelict_density(View view) const {
    return derelict_density_[view == View::kTop ? 0 : 1];
  }

  const std::string& title() const { return title_; }
  const std::vector<StartMarker>& start_points() const { return starts_; }
  // Each resource, until there were more than kMaxKeptItems; then empty.
  const std::vector<MapItem>& items() const { return items_; }
  bool binned() const { return binned_; }
  const DensityGrid& density(ResourceKind kind, View view) const;
  std::size_t count(ResourceKind kind) const { return counts_[static_cast<std::size_t>(kind)]; }
  const std::optional<Hw2Position>& world_bounds() const { return bounds_; }
  // The largest distance from the origin along each axis that anything
  // reaches, a cloud with its radius, a derelict too.
  const Hw2Position& reach() const { return reach_; }
  // The same for the resources' own positions, without a cloud's radius:
  // whether any lies outside the world bounds once they are kept no more.
  const Hw2Position& resource_reach() const { return resource_reach_; }

 private:
  void Add(const MapItem& item);
  void Bin(const MapItem& item);
  void BinDerelict(const Hw2Position& at);
  static void Reach(Hw2Position& reach, const Hw2Position& at, double radius);

  std::string title_;
  bool filled_ = false;
  std::array<std::size_t, kResourceKinds> volumes_{};
  std::int64_t objects_placed_ = 0;
  bool places_derelicts_ = false;
  DerelictCounts derelict_counts_;
  std::vector<Hw2Position> derelicts_;
  bool derelicts_binned_ = false;
  std::array<DensityGrid, 2> derelict_density_{};
  std::vector<StartMarker> starts_;
  std::vector<MapItem> items_;
  bool binned_ = false;
  std::array<std::array<DensityGrid, 2>, kResourceKinds> density_{};
  std::array<std::size_t, kResourceKinds> counts_{};
  std::optional<Hw2Position> bounds_;
  Hw2Position reach_;
  Hw2Position resource_reach_;
};

}  // namespace quarvel::preview

#endif  // QUARVEL_PREVIEW_MAP_PICTURE_H_
