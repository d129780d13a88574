#include "conversion/volume_shapes.h"

#include <string>

#include "conversion/conversion_error.h"

namespace quarvel {
namespace {

constexpr std::size_t kLayoutField = 4;
constexpr std::size_t kDistField = 5;
constexpr std::size_t kCountField = 6;
constexpr std::size_t kAttributesField = 11;

double NumberAt(const Fields& fields, std::size_t index, const LineContext& where) {
  return ReadNumber(FieldAt(fields, index, where), "field " + std::to_string(index), where);
}

// The game's "%d" into the flags: the whole number the field begins with,
// or 0 where it begins with none (the flags start at 0).
std::uint32_t Flags(const Fields& fields) {
  if (kAttributesField >= fields.size()) return 0;
  const std::string_view text = fields[kAttributesField];
  std::size_t at = 0;
  const bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  std::uint32_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10U + static_cast<std::uint32_t>(text[at] - '0');
  }
  return negative ? 0U - value : value;
}

// A draw in [0, 1) across a span centred on 0, as frandom(2R) - R is in
// the game.
double Across(double u, double span) { return u * span - span * 0.5; }

std::array<double, 3> AboutY(const Turn& turn, const std::array<double, 3>& p) {
  return {p[0] * turn.cos + p[2] * turn.sin, p[1], p[2] * turn.cos - p[0] * turn.sin};
}

std::array<double, 3> AboutZ(const Turn& turn, const std::array<double, 3>& p) {
  return {p[0] * turn.cos - p[1] * turn.sin, p[0] * turn.sin + p[1] * turn.cos, p[2]};
}

}  // namespace

std::optional<ResourceVolume> ReadVolume(VolumeType type, const Fields& fields,
                                         const LineContext& where, const SphereFrame& frame) {
  ResourceVolume volume;
  volume.type = type;
  const std::array<double, 3> at = {NumberAt(fields, 1, where), NumberAt(fields, 2, where),
                                    NumberAt(fields, 3, where)};
  const std::string_view layout = FieldAt(fields, kLayoutField, where);
  volume.dist = FieldAt(fields, kDistField, where);
  // scriptSetResourcesCB stops on a distribution of "0" before it looks at
  // the layout; "?" has become "0" by then.
  if (volume.dist == "0") {
    Fail(where.file, where.line,
         "field 5 names no distribution file, which stops the game: \"0\" (or \"?\")");
  }
  if (layout == "Nebula") return std::nullopt;
  if (layout == "Sphere") {
    volume.layout = VolumeLayout::kSphere;
  } else if (layout == "Cylinder") {
    volume.layout = VolumeLayout::kCylinder;
  } else if (layout == "Rectangle") {
    volume.layout = VolumeLayout::kRectangle;
  } else {
    Fail(where.file, where.line,
         "unknown layout \"" + std::string(layout) +
             "\": the game takes Sphere, Cylinder, Rectangle or Nebula, written so");
  }
  const std::int32_t count = FieldWholeNumber(fields, kCountField, where);
  if (count < 0) {
    Fail(
        where.file, where.line,
        "field 6, the number of objects, is below 0: \"" + std::string(fields[kCountField]) + "\"");
  }
  volume.objects = static_cast<std::uint32_t>(count);
  volume.radius = NumberAt(fields, 7, where);
  if (volume.layout == VolumeLayout::kSphere) {
    volume.shell = (Flags(fields) & kShellAttribute) != 0;
  } else {
    volume.length = NumberAt(fields, 8, where);
    const double field9 = NumberAt(fields, 9, where);
    // The sphere's turn adds to the volume's own about Z (rotz +=
    // sphererotz), as the volume's centre turns with it.
    volume.about_z = TurnOfDegrees(NumberAt(fields, 10, where) + frame.turn_degrees);
    if (volume.layout == VolumeLayout::kCylinder) {
      volume.about_y = TurnOfDegrees(field9);
    } else {
      volume.height = field9;
    }
  }
  volume.centre = at;
  if (frame.moves) {
    const std::array<double, 2> turned = TurnedAboutZ(frame, at[0], at[1]);
    volume.centre = {turned[0] + frame.position[0], turned[1] + frame.position[1],
                     at[2] + frame.position[2]};
  }
  return volume;
}

std::array<double, 3> PlaceInVolume(const ResourceVolume& volume, const std::array<double, 3>& u) {
  std::array<double, 3> p{};
  switch (volume.layout) {
    case VolumeLayout::kSphere:
      if (volume.shell) {
        // Uniform in the radius and in both angles, not over the shell's
        // volume: as the game draws them, with the caps beyond 80 degrees
        // of declination left empty.
        const double inner = volume.radius * kShellInnerScale;
        const double r = u[0] * (volume.radius - inner) + inner;
        const Turn azimuth = TurnOfDegrees(u[1] * 360);
        const Turn declination = TurnOfDegrees(u[2] * 160 - 80);
        p = AboutZ(azimuth, AboutY(declination, {r, 0, 0}));
      } else {
        // A cube, never turned, as the game fills a sphere.
        const double across = volume.radius * 2;
        p = {Across(u[0], across), Across(u[1], across), Across(u[2], across)};
      }
      break;
    case VolumeLayout::kCylinder: {
      const double across = volume.radius * 2;
      p = AboutZ(volume.about_z,
                 AboutY(volume.about_y,
                        {Across(u[0], volume.length), Across(u[1], across), Across(u[2], across)}));
      break;
    }
    case VolumeLayout::kRectangle:
      p = AboutZ(volume.about_z, {Across(u[0], volume.radius * 2), Across(u[1], volume.length * 2),
                                  Across(u[2], volume.height * 2)});
      break;
  }
  return {p[0] + volume.centre[0], p[1] + volume.centre[1], p[2] + volume.centre[2]};
}

}  // namespace quarvel
