// What each kind of the first game's resources becomes when a volume is
// filled, in Homeworld 2 and in its Remastered edition: the call, the type
// and the share of its resource units (RU%) that give the RU the Remastered
// edition's own remakes of first-game maps give that kind.
#ifndef QUARVEL_CONVERSION_FILL_KINDS_H_
#define QUARVEL_CONVERSION_FILL_KINDS_H_

#include <cstddef>
#include <string_view>

#include "conversion/dist_file.h"
#include "conversion/game_edition.h"

namespace quarvel {

// A pebble holds no RU, as the first game's Asteroid0 barely does; one of
// the three pebble types is drawn for each.
inline constexpr int kPebbleTypes = 3;

struct FillKind {
  enum class Call { kPebble, kAsteroid, kDustCloud };
  Call call = Call::kPebble;
  // The asteroid's or the cloud's type (none for a pebble).
  std::string_view type;
  // An asteroid's RU%, or a cloud's size.
  double value = 0;
  // A cloud holds no RU in either game, so its RU stand on an asteroid
  // beside it, of this type and RU%.
  std::string_view paired_type;
  double paired_value = 0;
};

// The kinds of a volume of `type` in `edition`: five for asteroids, four
// for dust clouds, two for gas clouds, in the order of the .dist entries.
[[nodiscard]] const FillKind& KindOf(GameEdition edition, VolumeType type, std::size_t kind);

// The label that every filled dust cloud carries.
inline constexpr std::string_view kFilledCloudLabel = "polySurface8";

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_FILL_KINDS_H_
