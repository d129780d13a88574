// A resource line as the volume the game fills (scriptSetResourcesCB), and
// where the game puts each of its objects: AddResourceToSphere,
// AddResourceToCylinder and AddResourceToRectangle.
#ifndef QUARVEL_CONVERSION_VOLUME_SHAPES_H_
#define QUARVEL_CONVERSION_VOLUME_SHAPES_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "conversion/degree_turns.h"
#include "conversion/dist_file.h"
#include "conversion/line_io.h"
#include "conversion/record_fields.h"
#include "conversion/sphere_frame.h"

namespace quarvel {

enum class VolumeLayout { kSphere, kCylinder, kRectangle };

// ATTRIBUTES_ShellOfResources: a sphere's objects in its outer half only.
inline constexpr std::uint32_t kShellAttribute = 0x0002;
// attrRING_WIDTH_SCALE, the shell's inner radius as a share of the outer.
inline constexpr double kShellInnerScale = 0.5;

struct ResourceVolume {
  VolumeType type = VolumeType::kAsteroid;
  VolumeLayout layout = VolumeLayout::kSphere;
  std::string_view dist;           // field 5, the .dist file's name as the line gives it
  std::uint32_t objects = 0;       // field 6
  std::array<double, 3> centre{};  // in the first game's units and axes
  double radius = 0;               // field 7
  double length = 0;               // field 8: a cylinder's whole length, a rectangle's half
  double height = 0;               // field 9 as written: a rectangle's half height
  Turn about_y;                    // a cylinder's, field 9 in degrees
  Turn about_z;                    // field 10 in degrees, plus its sphere's turn
  bool shell = false;              // a sphere with kShellAttribute
};

// The volume of a resource line of `type`, whose fields are `fields`, in
// the sphere of `frame`; nothing for a line of the Nebula layout, which
// places one nebula. As the game reads it, and failing where it stops: a
// distribution of "0" (or "?"), a layout it does not know (the names are
// compared exactly), a count that is not a whole number or is below 0
// (which the game would take for some four billion). Every field up to
// those its layout reads must be there and be a number; flags that do not
// read are 0, as in the game.
[[nodiscard]] std::optional<ResourceVolume> ReadVolume(VolumeType type, const Fields& fields,
                                                       const LineContext& where,
                                                       const SphereFrame& frame);

// Where the game puts an object of `volume` for the three draws `u`, each
// in [0, 1), in the order the game takes them: in the first game's units
// and axes, the volume's centre added.
[[nodiscard]] std::array<double, 3> PlaceInVolume(const ResourceVolume& volume,
                                                  const std::array<double, 3>& u);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_VOLUME_SHAPES_H_
