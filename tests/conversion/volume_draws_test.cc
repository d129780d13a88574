// A volume's draws: the same from the same line on every platform, apart
// for every other line, uniform, and each a function of its index.
#include "conversion/volume_draws.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace quarvel {
namespace {

// Pinned: the page and every build must give these very bits, or a map
// would convert to other objects there.
TEST(VolumeDraws, GiveTheSameBitsEverywhere) {
  const VolumeDraws draws("ResourceSphere_1.missphere", 5,
                          "Resources    Asteroid,0,0,0,Sphere,a.dist,10,100,0,0,0,0,?");
  EXPECT_EQ(draws.seed(), 0xC7BDE6427CDAAA9BULL);
  EXPECT_EQ(draws.Draw(0, 0), 0x1.91e8fda40f6fap-1);
  EXPECT_EQ(draws.Draw(12345, 7), 0x1.29bd8e4cd30b8p-2);
}

TEST(VolumeDraws, EachLineHasDrawsOfItsOwn) {
  const std::string text = "Resources    Asteroid,0,0,0,Sphere,a.dist,10,100,0,0,0,0,?";
  std::set<std::uint64_t> seeds;
  seeds.insert(VolumeDraws("res.missphere", 5, text).seed());
  seeds.insert(VolumeDraws("res.missphere", 6, text).seed());
  seeds.insert(VolumeDraws("Res.missphere", 5, text).seed());
  seeds.insert(VolumeDraws("res.missphere", 5, text + " ").seed());
  seeds.insert(VolumeDraws("res.missphere1", 5, text).seed());
  seeds.insert(VolumeDraws("res.missphere", 1 + (5 << 8), text).seed());
  EXPECT_EQ(seeds.size(), 6U);
  EXPECT_EQ(VolumeDraws("res.missphere", 5, text).seed(),
            VolumeDraws("res.missphere", 5, text).seed());
}

// In [0, 1), spread evenly over tenths, and with no slot of an object
// equal to another's.
TEST(VolumeDraws, AreUniformOverTheUnitInterval) {
  const VolumeDraws draws("res.missphere", 1, "Resources    Asteroid");
  std::array<int, 10> tenths{};
  constexpr int kObjects = 100000;
  for (std::uint64_t object = 0; object < kObjects; ++object) {
    for (std::uint64_t slot = 0; slot < 3; ++slot) {
      const double u = draws.Draw(object, slot);
      ASSERT_GE(u, 0);
      ASSERT_LT(u, 1);
      ++tenths[static_cast<std::size_t>(u * 10)];
    }
    ASSERT_NE(draws.Draw(object, 0), draws.Draw(object, 1));
  }
  for (const int count : tenths) EXPECT_NEAR(count, 3 * kObjects * 0.1, 3 * kObjects * 0.01);
}

}  // namespace
}  // namespace quarvel
