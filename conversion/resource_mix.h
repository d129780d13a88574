// The mix of kinds that a volume's objects take: the share of each kind in
// the game's own draw (GetRandomResourceType over its 16-bit sums), written
// as the expected count of each rather than drawn, since the game draws
// anew in every game.
#ifndef QUARVEL_CONVERSION_RESOURCE_MIX_H_
#define QUARVEL_CONVERSION_RESOURCE_MIX_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "conversion/dist_file.h"

namespace quarvel {

// The most kinds a volume's type has: the five asteroids.
inline constexpr std::size_t kMaxKinds = 5;

// Which of the game's two sums over the weights is 0, as 16-bit sums that
// wrap: either stops the game (GetResourceDistribution's dbgFatalf), the
// regrowth column's too, though only the first fill is written.
enum class MixFault { kNone, kFirstFillSumsToZero, kRegrowthSumsToZero };
[[nodiscard]] MixFault CheckMix(std::span<const DistWeights> weights);

// Of the `total` values the game's draw can take (the first fill's
// wrapped sum), how many give each kind: the first kind whose running
// 16-bit sum lies above the value. Needs a total above 0.
struct DrawShares {
  std::array<std::uint32_t, kMaxKinds> draws{};
  std::uint32_t total = 0;
};
[[nodiscard]] DrawShares FirstFillShares(std::span<const DistWeights> weights);

// `objects` shared among the kinds in proportion to their draws, by
// largest remainder, ties going to the lower kind; the counts sum to
// `objects`.
[[nodiscard]] std::array<std::uint32_t, kMaxKinds> SplitObjects(const DrawShares& shares,
                                                                std::uint32_t objects);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_RESOURCE_MIX_H_
