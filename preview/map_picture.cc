#include "preview/map_picture.h"

#include <algorithm>
#include <cmath>

#include "conversion/summary_lines.h"

namespace quarvel::preview {
namespace {

// Keeps `item` in `kept` until it holds kMaxKeptItems; from then on a grid
// of fixed size holds them all: `bin` takes each kept one, once, and every
// later one.
template <typename Item, typename Bin>
void KeepOrBin(std::vector<Item>& kept, bool& binned, const Item& item, const Bin& bin) {
  if (!binned && kept.size() < kMaxKeptItems) {
    kept.push_back(item);
    return;
  }
  if (!binned) {
    binned = true;
    for (const Item& each : kept) bin(each);
    std::vector<Item>().swap(kept);
  }
  bin(item);
}

constexpr int kCells = DensityGrid::kCells;

int CellOf(double value, double extent) {
  const double cell = 2 * extent / kCells;
  return std::clamp(static_cast<int>(std::floor((value + extent) / cell)), 0, kCells - 1);
}

}  // namespace

void DensityGrid::Add(double across, double up) {
  if (!std::isfinite(across) || !std::isfinite(up)) return;
  const double reach = std::max(std::abs(across), std::abs(up));
  if (counts_.empty()) {
    counts_.assign(static_cast<std::size_t>(kCells * kCells), 0);
    extent_ = 1;
  }
  while (reach >= extent_) Grow();
  const auto index =
      static_cast<std::size_t>(CellOf(up, extent_) * kCells + CellOf(across, extent_));
  max_ = std::max(max_, ++counts_[index]);
}

int DensityGrid::At(int column, int row) const {
  if (counts_.empty()) return 0;
  return counts_[static_cast<std::size_t>(row * kCells + column)];
}

// Cell i of the old grid lies in cell i / 2 + kCells / 4 of one twice as wide.
void DensityGrid::Grow() {
  std::vector<int> grown(counts_.size(), 0);
  for (int row = 0; row < kCells; ++row) {
    for (int column = 0; column < kCells; ++column) {
      const int to = (row / 2 + kCells / 4) * kCells + column / 2 + kCells / 4;
      grown[static_cast<std::size_t>(to)] +=
          counts_[static_cast<std::size_t>(row * kCells + column)];
    }
  }
  counts_ = std::move(grown);
  max_ = counts_.empty() ? 0 : *std::max_element(counts_.begin(), counts_.end());
  extent_ *= 2;
}

void MapPicture::OnStartPoint(int slot, const Hw2Position& at) {
  starts_.push_back({slot, at});
  Reach(reach_, at, 0);
}

void MapPicture::OnResource(ResourceKind kind, const Hw2Position& at, double size) {
  Add({kind, at, size});
}

void MapPicture::OnWorldBounds(const Hw2Position& extent) { bounds_ = extent; }

void MapPicture::OnVolume(ResourceKind kind, std::uint32_t objects) {
  ++volumes_[static_cast<std::size_t>(kind)];
  objects_placed_ += objects;
}

void MapPicture::OnDerelict(const Hw2Position& at, std::string_view type) {
  static_cast<void>(type);
  ++derelict_counts_.placed;
  Reach(reach_, at, 0);
  KeepOrBin(derelicts_, derelicts_binned_, at,
            [this](const Hw2Position& each) { BinDerelict(each); });
}

void MapPicture::OnDerelictLeftOut(std::string_view type) {
  // As the summary counts them: each type once, the first few.
  CountLeftOutDerelict(derelict_counts_, type);
}

const DensityGrid& MapPicture::density(ResourceKind kind, View view) const {
  return density_[static_cast<std::size_t>(kind)][view == View::kTop ? 0 : 1];
}

void MapPicture::Add(const MapItem& item) {
  ++counts_[static_cast<std::size_t>(item.kind)];
  Reach(reach_, item.at, item.kind == ResourceKind::kAsteroid ? 0 : std::abs(item.size));
  Reach(resource_reach_, item.at, 0);
  KeepOrBin(items_, binned_, item, [this](const MapItem& each) { Bin(each); });
}

void MapPicture::Bin(const MapItem& item) {
  auto& grids = density_[static_cast<std::size_t>(item.kind)];
  grids[0].Add(item.at.x, item.at.z);
  grids[1].Add(item.at.x, item.at.y);
}

void MapPicture::BinDerelict(const Hw2Position& at) {
  derelict_density_[0].Add(at.x, at.z);
  derelict_density_[1].Add(at.x, at.y);
}

void MapPicture::Reach(Hw2Position& reach, const Hw2Position& at, double radius) {
  const auto grow = [radius](double& axis, double value) {
    const double far = std::abs(value) + radius;
    if (std::isfinite(far)) axis = std::max(axis, far);
  };
  grow(reach.x, at.x);
  grow(reach.y, at.y);
  grow(reach.z, at.z);
}

}  // namespace quarvel::preview
