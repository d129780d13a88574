// Everything that an Open gathers and a Convert reads, split by how long
// it lives; each part is replaced whole, never cleared field by field.
#ifndef QUARVEL_CONVERSION_CONVERSION_STATE_H_
#define QUARVEL_CONVERSION_CONVERSION_STATE_H_

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "conversion/conversion_error.h"
#include "conversion/level_header.h"
#include "conversion/pass_files.h"
#include "conversion/start_points.h"

namespace quarvel {

struct ResourceCounts {
  int asteroids = 0;
  int dust_clouds = 0;
  int nebulae = 0;
};

// The derelicts of a Remastered script: those placed, and those left out
// with their types, each once in the order first met, the first
// kMaxListedDerelictTypes of them.
inline constexpr std::size_t kMaxListedDerelictTypes = 16;
struct DerelictCounts {
  std::int64_t placed = 0;
  std::int64_t left_out = 0;
  std::vector<std::string> left_out_types;
  bool more_types = false;  // more were left out than are listed
};

// What the most recent Open read of its map; each Open starts from a fresh
// one, so nothing of an earlier map leaks into the next.
struct MapValues {
  std::filesystem::path folder;  // the level file's
  LevelHeader level;
  std::array<StartPoint, kMaxRemasteredPlayers>
      starts{};  // slots without a player stay at the origin
  ResourceCounts counts;
  // The objects that the filled volumes placed, when they were filled.
  std::optional<std::int64_t> objects_placed;
  // Of a script for the Remastered edition, which places derelicts.
  std::optional<DerelictCounts> derelicts;
};

// How the most recent Open ended, which is all that a Convert takes;
// replaced when an Open begins, cancelled or not.
struct OpenResult {
  // Whether it ran to its end, and the script it wrote then.
  bool completed = false;
  ScriptBody body;
  // The level, mission and resource files it read, so a Convert never
  // saves over the map it came from.
  std::vector<std::filesystem::path> input_files;
  // What it converted but the user should hear about, such as a player
  // left without a start point.
  std::vector<ConversionError> warnings;
};

struct ConversionState {
  MapValues map;
  OpenResult open;
};

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_CONVERSION_STATE_H_
