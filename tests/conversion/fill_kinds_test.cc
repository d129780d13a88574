// What each kind of the first game becomes: in both editions the RU that
// the Remastered edition's own remakes of first-game maps give it.
#include "conversion/fill_kinds.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quarvel {
namespace {

// The types' RU at 100 %: Homeworld 2's resource/asteroid files, and the
// Remastered edition's multiplayer types.
const std::map<std::string, double, std::less<>> kFullRu = {
    {"Asteroid_3", 9000},   {"Asteroid_4", 18000},  {"Asteroid_5", 40000}, {"Asteroid1_MP", 2400},
    {"Asteroid2_MP", 3600}, {"Asteroid3_MP", 4800}, {"Asteroid4_MP", 6000}};

double Ru(std::string_view type, double percent) {
  return kFullRu.find(type)->second * percent / 100;
}

// The remakes' RU per asteroid of kinds 1 to 4, and per cloud's pair of
// kinds 0 to 3.
constexpr std::array<double, 4> kAsteroidRu = {360, 432, 720, 1800};
constexpr std::array<double, 4> kPairRu = {720, 1152, 1824, 3180};
constexpr std::array<double, 4> kCloudSizes = {100, 200, 600, 1200};

TEST(FillKinds, GiveTheRemakesRuInBothEditions) {
  for (const GameEdition edition : {GameEdition::kHomeworld2, GameEdition::kRemastered}) {
    SCOPED_TRACE(edition == GameEdition::kRemastered ? "Remastered" : "Homeworld 2");
    EXPECT_EQ(KindOf(edition, VolumeType::kAsteroid, 0).call, FillKind::Call::kPebble);
    for (std::size_t k = 1; k < 5; ++k) {
      const FillKind& kind = KindOf(edition, VolumeType::kAsteroid, k);
      EXPECT_EQ(kind.call, FillKind::Call::kAsteroid);
      // Within one RU: the RU% is written with at most two decimals.
      EXPECT_NEAR(Ru(kind.type, kind.value), kAsteroidRu[k - 1], 1) << kind.type;
    }
    for (std::size_t k = 0; k < 4; ++k) {
      const FillKind& cloud = KindOf(edition, VolumeType::kDustCloud, k);
      EXPECT_EQ(cloud.call, FillKind::Call::kDustCloud);
      EXPECT_EQ(cloud.value, kCloudSizes[k]);
      EXPECT_NEAR(Ru(cloud.paired_type, cloud.paired_value), kPairRu[k], 1) << cloud.type;
    }
    // The first game's two gas clouds are its two smallest dust clouds.
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_EQ(&KindOf(edition, VolumeType::kGasCloud, k),
                &KindOf(edition, VolumeType::kDustCloud, k));
    }
  }
  EXPECT_EQ(KindOf(GameEdition::kHomeworld2, VolumeType::kDustCloud, 0).type, "DustCloud_NoRes");
  EXPECT_EQ(KindOf(GameEdition::kRemastered, VolumeType::kDustCloud, 0).type, "DustCloud_0");
}

}  // namespace
}  // namespace quarvel
