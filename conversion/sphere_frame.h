// Where a mission sphere puts what its file places. Outside the maps made
// by the game's map editor, the game turns each ship's and each resource's
// position about Z by its sphere's rotation and adds the sphere's position;
// the editor's maps place everything as written.
#ifndef QUARVEL_CONVERSION_SPHERE_FRAME_H_
#define QUARVEL_CONVERSION_SPHERE_FRAME_H_

#include <array>

namespace quarvel {

struct SphereFrame {
  std::array<double, 3> position{};  // X, Y, Z, added to what the file places
  double turn_degrees = 0;           // about Z, added to a ship's heading
  double cos = 1;                    // of the turn
  double sin = 0;
  bool turns = false;  // the turn is not 0
  bool moves = false;  // it moves anything at all
};

// The frame of a sphere at `position` with the level file's `rotation`
// (degrees): one of 1000 or more turns it to face the origin, as the game
// takes it (atan2 of its Y and X, less a quarter turn). Maps made by the
// editor place as written: a frame that moves nothing.
[[nodiscard]] SphereFrame MakeSphereFrame(const std::array<double, 3>& position, double rotation,
                                          bool editor_made);

// X and Y turned about Z by the frame's turn: X cos - Y sin, X sin + Y cos.
[[nodiscard]] std::array<double, 2> TurnedAboutZ(const SphereFrame& frame, double x, double y);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_SPHERE_FRAME_H_
