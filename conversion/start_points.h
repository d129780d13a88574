// A player's start, read from the mothership line of its mission file.
#ifndef QUARVEL_CONVERSION_START_POINTS_H_
#define QUARVEL_CONVERSION_START_POINTS_H_

#include <array>
#include <cstdint>

#include "conversion/level_header.h"
#include "conversion/line_io.h"

namespace quarvel {

struct StartPoint {
  std::array<std::int32_t, 3> position{};  // X, Y, Z
  std::int16_t heading = 0;
  int line = 0;  // of the mothership line
};

// Where the game puts the player's mothership: the last ship line of a
// mothership type or marked "UseAsMothership", else the first carrier, at
// its position relative to `sphere` (or as it stands, for editor-made maps)
// and with its heading. A mission file without one leaves the player
// nowhere to start, which would convert to a broken map, and fails.
[[nodiscard]] StartPoint ReadStartPoint(LineReader& mission, const PlayerSphere& sphere,
                                        bool absolute_positions);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_START_POINTS_H_
