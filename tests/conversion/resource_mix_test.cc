// The kinds of a volume's objects: the game's draw over its 16-bit sums,
// as expected counts, and the sums that stop the game.
#include "conversion/resource_mix.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

namespace quarvel {
namespace {

std::vector<DistWeights> FirstFill(std::initializer_list<std::uint16_t> weights) {
  std::vector<DistWeights> all;
  for (const std::uint16_t w : weights) all.push_back({w, w});
  return all;
}

// GetRandomResourceType itself, over every value of its draw.
std::array<std::uint32_t, kMaxKinds> CountEveryDraw(const std::vector<DistWeights>& weights) {
  std::array<std::uint16_t, kMaxKinds> cum{};
  std::uint16_t sum = 0;
  for (std::size_t k = 0; k < weights.size(); ++k) {
    sum = static_cast<std::uint16_t>(sum + weights[k][0]);
    cum[k] = sum;
  }
  std::array<std::uint32_t, kMaxKinds> counts{};
  for (std::uint32_t r = 0; r < sum; ++r) {
    for (std::size_t k = 0; k < weights.size(); ++k) {
      if (r < cum[k]) {
        ++counts[k];
        break;
      }
    }
  }
  return counts;
}

struct ShareCase {
  std::vector<DistWeights> weights;
  std::uint32_t total;
};

class DrawSharesTest : public ::testing::TestWithParam<ShareCase> {};

TEST_P(DrawSharesTest, AreTheGamesDraws) {
  const DrawShares shares = FirstFillShares(GetParam().weights);
  EXPECT_EQ(shares.total, GetParam().total);
  EXPECT_EQ(shares.draws, CountEveryDraw(GetParam().weights));
}

INSTANTIATE_TEST_SUITE_P(
    Weights, DrawSharesTest,
    ::testing::Values(ShareCase{FirstFill({3, 0, 0, 0, 0}), 3},
                      ShareCase{FirstFill({0, 2, 3, 3, 3}), 11},
                      ShareCase{FirstFill({3, 2, 2, 1}), 8}, ShareCase{FirstFill({1, 1}), 2},
                      // Mystic Clock's rec.dist: 1499, 1, and three empty
                      // values of 65535 wrap the sum back to 1497, below the
                      // first running sum: every draw is Asteroid0.
                      ShareCase{FirstFill({1499, 1, 65535, 65535, 65535}), 1497},
                      ShareCase{FirstFill({40000, 40000, 1}), 14465},
                      ShareCase{FirstFill({5, 65535, 10}), 14},
                      // Only the first fill counts for the draw.
                      ShareCase{{{1, 9}, {1, 0}}, 2}));

TEST(ResourceMix, EitherColumnSummingToZeroStopsTheGame) {
  EXPECT_EQ(CheckMix(FirstFill({3, 2, 2, 1})), MixFault::kNone);
  EXPECT_EQ(CheckMix(FirstFill({0, 0, 0, 0, 0})), MixFault::kFirstFillSumsToZero);
  EXPECT_EQ(CheckMix(FirstFill({65535, 1})), MixFault::kFirstFillSumsToZero);
  EXPECT_EQ(CheckMix(FirstFill({32768, 32768, 0})), MixFault::kFirstFillSumsToZero);
  EXPECT_EQ(CheckMix(std::vector<DistWeights>{{5, 0}, {3, 0}}), MixFault::kRegrowthSumsToZero);
  EXPECT_EQ(CheckMix(std::vector<DistWeights>{{5, 65535}, {3, 1}}), MixFault::kRegrowthSumsToZero);
  EXPECT_EQ(CheckMix(std::vector<DistWeights>{{0, 1}, {3, 0}}), MixFault::kNone);
}

TEST(ResourceMix, SplitsByLargestRemainderTiesToTheLowerKind) {
  const DrawShares shares = FirstFillShares(FirstFill({3, 2, 2, 1}));
  // 10 of 8 parts: 3.75, 2.5, 2.5, 1.25.
  EXPECT_EQ(SplitObjects(shares, 10), (std::array<std::uint32_t, kMaxKinds>{4, 3, 2, 1, 0}));
  EXPECT_EQ(SplitObjects(shares, 1), (std::array<std::uint32_t, kMaxKinds>{1, 0, 0, 0, 0}));
  EXPECT_EQ(SplitObjects(shares, 0), (std::array<std::uint32_t, kMaxKinds>{}));
  EXPECT_EQ(SplitObjects(FirstFillShares(FirstFill({1, 1, 1})), 2),
            (std::array<std::uint32_t, kMaxKinds>{1, 1, 0, 0, 0}));
  EXPECT_EQ(SplitObjects(FirstFillShares(FirstFill({1499, 1, 65535, 65535, 65535})), 15),
            (std::array<std::uint32_t, kMaxKinds>{15, 0, 0, 0, 0}));
}

// For any weights and count: the counts sum to the count, each is the
// exact share rounded down or up, and no kind without draws gets one.
TEST(ResourceMix, SplitsEveryCountWhole) {
  std::mt19937 rng(3);
  for (int round = 0; round < 20000; ++round) {
    std::vector<DistWeights> weights;
    const std::size_t kinds = 2 + rng() % 4;
    for (std::size_t k = 0; k < kinds; ++k) {
      const auto w = static_cast<std::uint16_t>(rng() % 3 == 0 ? 0 : rng() % 70000);
      weights.push_back({w, w});
    }
    const DrawShares shares = FirstFillShares(weights);
    if (shares.total == 0) continue;
    const auto objects = static_cast<std::uint32_t>(round % 2 == 0 ? rng() % 100 : rng());
    const auto counts = SplitObjects(shares, objects);
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), std::uint64_t{0}), objects);
    for (std::size_t k = 0; k < kMaxKinds; ++k) {
      const double exact = static_cast<double>(objects) * shares.draws[k] / shares.total;
      EXPECT_LE(std::abs(counts[k] - exact), 1.0) << k;
      if (shares.draws[k] == 0) {
        EXPECT_EQ(counts[k], 0U);
      }
    }
  }
}

}  // namespace
}  // namespace quarvel
