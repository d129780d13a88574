// The level file, read into typed values: the mission spheres, the
// map-wide keys and the resource file's name. Descriptions are handed on as
// they are read.
#ifndef QUARVEL_CONVERSION_LEVEL_HEADER_H_
#define QUARVEL_CONVERSION_LEVEL_HEADER_H_

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/game_edition.h"
#include "conversion/line_io.h"
#include "conversion/sphere_frame.h"

namespace quarvel {

// Why a Homeworld 2 level script, such as a result saved beside its map,
// does not open.
inline constexpr std::string_view kHomeworld2ScriptReason =
    "a Homeworld 2 level script, not a Homeworld map";

// The text after a key such as "smZoomMax", and the line it stood on.
struct LevelValue {
  std::optional<std::string> text;  // unset when no line gave one
  int line = 0;
};

// A mission sphere, whose file the game reads for the ships and resources
// it places.
struct MissionSphere {
  std::string file;  // as the level file writes it
  int line = 0;
  // The player it names; below 0 nobody's.
  std::int32_t number = -1;
  // It holds a player: its number is below the map's player count.
  bool player = false;
  bool resource_sphere = false;  // of the kind "ResourceSphere", or nobody's without a kind
  // Rounded half to even, for the start points of ships placed relative to
  // it; 0 where the map places ships as written, and for nobody's.
  std::array<std::int32_t, 3> position{};  // X, Y, Z
  SphereFrame frame;
};

// A player as the game counts them, with every sphere of its number.
struct Player {
  int number = 0;
  int line = 0;                      // of its first sphere
  std::vector<std::size_t> spheres;  // into LevelHeader::spheres, in file order
};

struct LevelHeader {
  std::filesystem::path file;
  // Editor-made maps ("; MissionMan" first) give ships absolute positions.
  bool absolute_positions = false;
  // The players the game's map list gives the map (scenpick.c): the last
  // digit of the level file's name, or without one (or with a 0, which
  // the list takes for none), the distinct player numbers of its spheres.
  int player_count = 0;
  // Those of them that have a sphere, by number: at most MaxPlayers(edition).
  std::vector<Player> players;
  // Those that have none, by number: they are left out.
  std::vector<int> missing_players;
  LevelValue zoom_max;
  LevelValue zoom_min;
  LevelValue universe_x;
  LevelValue universe_y;
  LevelValue universe_z;
  // The last "Background" line's value, and the last "SongNumber" that
  // read as the game's "%d" reads it (a line that does not read leaves the
  // one before).
  LevelValue background;
  std::optional<std::int64_t> song_number;
  std::vector<MissionSphere> spheres;  // every one, in file order
  // A line "function DetermChunk()" was read: the file is a Homeworld 2 script.
  bool homeworld2_script = false;
  // The map's name for the lobby: the text of its first "[...]" line.
  std::optional<std::string> title;
  // The last "; Info:" text, the one a script's levelDesc is left holding.
  std::optional<std::string> description;
};

// Whether `line` opens a Homeworld 2 script's DetermChunk function.
[[nodiscard]] bool IsDetermChunkLine(std::string_view line);

// Reads `level` until a line shows it to be a Homeworld 2 level script;
// false at its end. Fails (ConversionFailure) as the reader does.
[[nodiscard]] bool IsHomeworld2Script(LineReader& level);

// Why a map does not open for `edition`: it has more players than the
// edition's lobby takes.
[[nodiscard]] std::string TooManyPlayersReason(GameEdition edition);

// Reads the level file to its end. Each description line's text goes to
// `description` as soon as it is read, so that a later line that fails
// leaves the descriptions before it written. A sphere line whose numbers
// before its file name do not all read fails, and more players than
// `edition` takes fail at the first sphere of the first one too many.
[[nodiscard]] LevelHeader ReadLevelHeader(LineReader& level,
                                          const std::function<void(std::string_view)>& description,
                                          GameEdition edition = GameEdition::kHomeworld2);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_LEVEL_HEADER_H_
