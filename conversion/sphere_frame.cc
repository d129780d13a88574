#include "conversion/sphere_frame.h"

#include <cmath>
#include <numbers>

namespace quarvel {

SphereFrame MakeSphereFrame(const std::array<double, 3>& position, double rotation,
                            bool editor_made) {
  SphereFrame frame;
  if (editor_made) return frame;
  frame.position = position;
  // scriptSetMissionSphereCB: a rotation of 1000 or more asks for the turn
  // that faces the sphere's own position from the origin.
  frame.turn_degrees = rotation >= 1000
                           ? std::atan2(position[1], position[0]) * 180 / std::numbers::pi - 90
                           : rotation;
  frame.turns = frame.turn_degrees != 0;
  if (frame.turns) {
    // Quarter turns exactly, so that what they place falls on whole units
    // as written rather than a rounding's width beside them.
    const double turn = std::fmod(frame.turn_degrees, 360);
    if (std::fmod(turn, 90) == 0) {
      const int quarter = (static_cast<int>(turn / 90) + 4) % 4;
      constexpr std::array<double, 4> kCos = {1, 0, -1, 0};
      constexpr std::array<double, 4> kSin = {0, 1, 0, -1};
      frame.cos = kCos[static_cast<std::size_t>(quarter)];
      frame.sin = kSin[static_cast<std::size_t>(quarter)];
    } else {
      const double radians = frame.turn_degrees * std::numbers::pi / 180;
      frame.cos = std::cos(radians);
      frame.sin = std::sin(radians);
    }
  }
  frame.moves = frame.turns || position[0] != 0 || position[1] != 0 || position[2] != 0;
  return frame;
}

std::array<double, 2> TurnedAboutZ(const SphereFrame& frame, double x, double y) {
  if (!frame.turns) return {x, y};
  return {x * frame.cos - y * frame.sin, x * frame.sin + y * frame.cos};
}

}  // namespace quarvel
