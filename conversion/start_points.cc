#include "conversion/start_points.h"

#include <cmath>
#include <string>

#include "conversion/conversion_error.h"
#include "conversion/record_fields.h"
#include "conversion/script_text.h"
#include "conversion/ship_records.h"

namespace quarvel {
namespace {

// A heading turns the ship by any angle: one that fits 16 bits stands as
// written, one beyond is the same turn within a full circle.
std::int16_t Heading(double degrees) {
  const NumberResult<std::int16_t> heading = ToInt16(degrees);
  if (heading.ok()) return heading.value;
  return ToInt16(std::fmod(degrees, 360.0)).value;
}

// The ship's place turned about Z by its sphere and moved by its rounded
// position, rounded half to even into 32 bits.
std::array<std::int32_t, 3> TurnedPlace(const Fields& fields, const LineContext& where,
                                        const MissionSphere& sphere) {
  std::array<double, 3> place{};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    place[axis] = ReadNumber(fields[1 + axis], "field " + std::to_string(1 + axis), where);
  }
  const std::array<double, 2> turned = TurnedAboutZ(sphere.frame, place[0], place[1]);
  place[0] = turned[0];
  place[1] = turned[1];
  std::array<std::int32_t, 3> position{};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const double sum = place[axis] + static_cast<double>(sphere.position[axis]);
    const NumberResult<std::int32_t> result = ToInt32(sum);
    if (!result.ok()) {
      Fail(where.file, where.line,
           "the ship's position turned and moved with its sphere is out of range: " +
               FormatScriptNumber(sum));
    }
    position[axis] = result.value;
  }
  return position;
}

StartPoint StartAt(const Fields& fields, const LineContext& where, const MissionSphere& sphere) {
  StartPoint start;
  start.line = where.line;
  if (sphere.frame.turns) {
    start.position = TurnedPlace(fields, where, sphere);
  } else {
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const FieldBase base{sphere.position[axis], "its sphere's position"};
      start.position[axis] = FieldInt32(fields, 1 + axis, base, where);
    }
  }
  // The ship's heading turns with its sphere (scriptSetShipsCB).
  double degrees = ReadNumber(FieldAt(fields, 4, where), "field 4", where);
  if (sphere.frame.turns) degrees += sphere.frame.turn_degrees;
  start.heading = Heading(degrees);
  return start;
}

}  // namespace

PlayerStart::PlayerStart(int player, const LineContext& sphere_line)
    : player_(player), level_file_(sphere_line.file), sphere_line_(sphere_line.line) {}

StartPoint PlayerStart::StartOf(const KeptLine& kept) {
  const Fields fields = {"Ships", kept.place[0], kept.place[1], kept.place[2], kept.place[3]};
  return StartAt(fields, {kept.file, kept.line}, *kept.sphere);
}

void PlayerStart::ReadSphereFile(LineReader& file, const MissionSphere& sphere) {
  std::string line;
  std::string scratch;
  Fields fields;
  while (file.ReadInputLine(line)) {
    const LineContext where = file.where();
    if (!ReadShipLine(line, where, scratch, fields)) continue;
    if (fields.size() < 7) {
      Fail(where.file, where.line,
           "ship line has " + std::to_string(fields.size()) + " fields, needs at least 7");
    }
    CheckShipPlace(fields, where);
    const std::int64_t count = ShipCount(fields);
    if (count == 0) continue;  // the game makes no ship of it
    const bool marked = IsMarkedAsMothership(fields);
    // scriptSetShipsCB makes the player's mothership only of a line of one
    // ship; of more, the ships of a mothership type are backups like any.
    const bool game_mothership = count == 1 && (IsMothershipType(fields) || marked);
    if (!game_mothership && IsInParade(fields) && !has_mothership_) {
      Fail(where.file, where.line, "a ship in PARADE_FORMATION before its player has a mothership");
    }
    has_mothership_ |= game_mothership;
    const auto kept = [&] {
      return KeptLine{where.file,
                      where.line,
                      {std::string(fields[1]), std::string(fields[2]), std::string(fields[3]),
                       std::string(fields[4])},
                      &sphere};
    };
    if (game_mothership || marked) {
      mothership_ = StartAt(fields, where, sphere);
    } else if (!backup_ && IsBackupMothershipType(fields)) {
      backup_ = kept();
    }
    if (!first_ship_) first_ship_ = kept();
  }
}

StartPoint PlayerStart::Start() const {
  if (mothership_) return *mothership_;
  if (backup_) return StartOf(*backup_);
  if (first_ship_) return StartOf(*first_ship_);
  Fail(level_file_, sphere_line_, "no ship to start at: player " + std::to_string(player_));
}

}  // namespace quarvel
