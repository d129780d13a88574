// A player's start, where the game puts its mothership: read from the ship
// lines of the player's spheres' files.
#ifndef QUARVEL_CONVERSION_START_POINTS_H_
#define QUARVEL_CONVERSION_START_POINTS_H_

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "conversion/level_header.h"
#include "conversion/line_io.h"

namespace quarvel {

struct StartPoint {
  std::array<std::int32_t, 3> position{};  // X, Y, Z
  std::int16_t heading = 0;
  int line = 0;  // of the ship line
};

// Where the game starts one player, gathered from the files of its spheres
// read in the level file's order, since the game makes the player's ships
// in that order: its mothership, the last line of one ship of a mothership
// type or of any count marked "UseAsMothership"; without one, the backup
// that the game would pick, the first carrier or ship of the mothership
// class; without one, the first ship the game makes for it. A line of
// count 0 makes no ship. Each at its position turned and moved by its
// sphere (or as it stands, for editor-made maps), with its heading.
class PlayerStart {
 public:
  // `sphere_line`: the level file's line of the player's first sphere.
  PlayerStart(int player, const LineContext& sphere_line);

  // The ship lines of one of the player's spheres' files. Fails on a line
  // of fewer than 7 fields, a position or heading that is no number, and
  // a ship in PARADE_FORMATION before the player has a mothership, where
  // the game stops.
  void ReadSphereFile(LineReader& file, const MissionSphere& sphere);

  // The start. A player with no ship at all has nowhere to start, which
  // would convert to a broken map, and fails.
  [[nodiscard]] StartPoint Start() const;

 private:
  // A ship line kept until it is known to be the start: its position and
  // heading as written, so that a line that is not the start never fails.
  struct KeptLine {
    std::filesystem::path file;
    int line = 0;
    std::array<std::string, 4> place;
    const MissionSphere* sphere = nullptr;
  };
  static StartPoint StartOf(const KeptLine& kept);

  int player_;
  std::filesystem::path level_file_;
  int sphere_line_;
  std::optional<StartPoint> mothership_;
  std::optional<KeptLine> backup_;
  std::optional<KeptLine> first_ship_;
  // The game's own: made by a line of one ship, which a parade needs.
  bool has_mothership_ = false;
};

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_START_POINTS_H_
