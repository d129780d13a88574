// A resource distribution file (".dist"), as the game's
// GetResourceDistribution reads it: the weight of each kind of asteroid,
// dust cloud and gas cloud that a volume naming it draws from.
#ifndef QUARVEL_CONVERSION_DIST_FILE_H_
#define QUARVEL_CONVERSION_DIST_FILE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "conversion/line_io.h"

namespace quarvel {

// What a volume holds, by its line's type: each reads its own entries of
// the file and no others.
enum class VolumeType { kAsteroid, kDustCloud, kGasCloud };

// A kind's two weights: for the first fill, and for regrowth.
using DistWeights = std::array<std::uint16_t, 2>;

// Every entry the game knows, in its order: Asteroid0..4, DustCloud0..3,
// GasCloud0..1. An entry the file does not give weighs 0.
inline constexpr std::size_t kDistEntries = 11;

struct DistFile {
  std::array<DistWeights, kDistEntries> weights{};
};

// The file's lines, each read as the game's parseLine reads it (a line
// that begins with "[" or "]" skipped, ";" and "//" comments, the name up
// to a blank, a tab or "="), its name matched exactly, the last of two
// lines of one name winning; its value as two numbers, as
// scriptSetUword2CB reads them: a value that does not begin with a number
// is 65535, a second number missing (or -1) is the first, and each is
// kept mod 65536. Fails only as its reader does (a line too long, a read
// error).
[[nodiscard]] DistFile ReadDistFile(LineReader& file);

// The weights that a volume of `type` draws from, its kinds in order.
[[nodiscard]] std::span<const DistWeights> WeightsOf(const DistFile& file, VolumeType type);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_DIST_FILE_H_
