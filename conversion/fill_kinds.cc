#include "conversion/fill_kinds.h"

#include <array>

namespace quarvel {
namespace {

using Call = FillKind::Call;

// Homeworld 2's asteroids hold 9,000 (Asteroid_3), 18,000 (Asteroid_4) and
// 40,000 RU (Asteroid_5) at 100 %; Asteroid_1 and Asteroid_2 hold none. The
// remakes give 360, 432, 720 and 1,800 RU to the asteroids of kinds 1 to 4,
// and 720, 1,152, 1,824 and 3,180 to a cloud's pair.
constexpr std::array<FillKind, 5> kHomeworld2Asteroids = {{
    {Call::kPebble, {}, 0, {}, 0},
    {Call::kAsteroid, "Asteroid_3", 4, {}, 0},
    {Call::kAsteroid, "Asteroid_3", 4.8, {}, 0},
    {Call::kAsteroid, "Asteroid_4", 4, {}, 0},
    {Call::kAsteroid, "Asteroid_5", 4.5, {}, 0},
}};
constexpr std::array<FillKind, 4> kHomeworld2Clouds = {{
    {Call::kDustCloud, "DustCloud_NoRes", 100, "Asteroid_3", 8},
    {Call::kDustCloud, "DustCloud_NoRes", 200, "Asteroid_3", 12.8},
    {Call::kDustCloud, "DustCloud_NoRes2", 600, "Asteroid_4", 10.13},
    {Call::kDustCloud, "DustCloud_NoRes3", 1200, "Asteroid_4", 17.67},
}};

// The Remastered edition ships the first game's own types, at the RU% its
// remakes give them.
constexpr std::array<FillKind, 5> kRemasteredAsteroids = {{
    {Call::kPebble, {}, 0, {}, 0},
    {Call::kAsteroid, "Asteroid1_MP", 15, {}, 0},
    {Call::kAsteroid, "Asteroid2_MP", 12, {}, 0},
    {Call::kAsteroid, "Asteroid3_MP", 15, {}, 0},
    {Call::kAsteroid, "Asteroid4_MP", 30, {}, 0},
}};
constexpr std::array<FillKind, 4> kRemasteredClouds = {{
    {Call::kDustCloud, "DustCloud_0", 100, "Asteroid1_MP", 30},
    {Call::kDustCloud, "DustCloud_NoRes", 200, "Asteroid2_MP", 32},
    {Call::kDustCloud, "DustCloud_NoRes2", 600, "Asteroid3_MP", 38},
    {Call::kDustCloud, "DustCloud_NoRes3", 1200, "Asteroid4_MP", 53},
}};

}  // namespace

const FillKind& KindOf(GameEdition edition, VolumeType type, std::size_t kind) {
  const bool remastered = edition == GameEdition::kRemastered;
  // Neither game has a gas cloud: the first game's two gas clouds become
  // its two smallest dust clouds.
  if (type == VolumeType::kAsteroid) {
    return remastered ? kRemasteredAsteroids.at(kind) : kHomeworld2Asteroids.at(kind);
  }
  return remastered ? kRemasteredClouds.at(kind) : kHomeworld2Clouds.at(kind);
}

}  // namespace quarvel
