#include "conversion/resource_mix.h"

#include <algorithm>

namespace quarvel {
namespace {

// The game's uword running sum over one column.
std::uint16_t WrappedSum(std::span<const DistWeights> weights, std::size_t column) {
  std::uint16_t sum = 0;
  for (const DistWeights& kind : weights) sum = static_cast<std::uint16_t>(sum + kind[column]);
  return sum;
}

}  // namespace

MixFault CheckMix(std::span<const DistWeights> weights) {
  if (WrappedSum(weights, 0) == 0) return MixFault::kFirstFillSumsToZero;
  if (WrappedSum(weights, 1) == 0) return MixFault::kRegrowthSumsToZero;
  return MixFault::kNone;
}

DrawShares FirstFillShares(std::span<const DistWeights> weights) {
  DrawShares shares;
  shares.total = WrappedSum(weights, 0);
  // A draw r in [0, total) goes to the first kind whose running sum lies
  // above it: to kind i go those at or above every running sum before it
  // and below its own. Sums that wrap can fall back, and then a kind gets
  // none (Mystic Clock's rec.dist: 1499, 1 and three empty 65535s give the
  // first kind every draw).
  std::uint32_t reached = 0;  // the highest running sum so far
  std::uint16_t sum = 0;
  for (std::size_t k = 0; k < weights.size() && k < kMaxKinds; ++k) {
    sum = static_cast<std::uint16_t>(sum + weights[k][0]);
    const std::uint32_t below = std::min<std::uint32_t>(sum, shares.total);
    if (below > reached) {
      shares.draws[k] = below - reached;
      reached = below;
    }
  }
  return shares;
}

std::array<std::uint32_t, kMaxKinds> SplitObjects(const DrawShares& shares, std::uint32_t objects) {
  std::array<std::uint32_t, kMaxKinds> counts{};
  std::array<std::uint64_t, kMaxKinds> remainders{};
  std::uint64_t given = 0;
  for (std::size_t k = 0; k < kMaxKinds; ++k) {
    const std::uint64_t exact = std::uint64_t{objects} * shares.draws[k];
    counts[k] = static_cast<std::uint32_t>(exact / shares.total);
    remainders[k] = exact % shares.total;
    given += counts[k];
  }
  // What the whole parts leave goes one each to the largest remainders;
  // fewer than kMaxKinds are left.
  for (std::uint64_t left = objects - given; left > 0; --left) {
    std::size_t best = 0;
    for (std::size_t k = 1; k < kMaxKinds; ++k) {
      if (remainders[k] > remainders[best]) best = k;
    }
    ++counts[best];
    remainders[best] = 0;
  }
  return counts;
}

}  // namespace quarvel
