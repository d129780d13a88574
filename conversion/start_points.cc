#include "conversion/start_points.h"

#include <cmath>
#include <string>

#include "conversion/conversion_error.h"
#include "conversion/game_record.h"
#include "conversion/record_fields.h"
#include "conversion/script_text.h"

namespace quarvel {
namespace {

constexpr std::string_view kShipKey = "Ships";
// After the key: position X, Y and Z, heading, race, ship type, count and
// the "|"-separated words of formation and flags.
constexpr RecordLayout kShipLayout = "nnnnwwnw";

// The game makes a player's mothership of a ship of its mothership type,
// or of one marked so among the flags.
bool IsMothershipLine(const Fields& fields) {
  if (SameName(fields[6], "Mothership") || SameName(fields[6], "sMothership")) return true;
  if (fields.size() < 9) return false;
  std::string_view flags = fields[8];
  while (!flags.empty()) {
    const std::size_t end = flags.find_first_of("|,");
    if (SameName(flags.substr(0, end), "UseAsMothership")) return true;
    if (end == std::string_view::npos) break;
    flags.remove_prefix(end + 1);
  }
  return false;
}

// A heading turns the ship by any angle; one beyond 16 bits is the same
// turn within a full circle.
std::int16_t Heading(const Fields& fields, const LineContext& where) {
  const double degrees = ReadNumber(FieldAt(fields, 4, where), "field 4", where);
  if (std::abs(degrees) < 32767) return FieldInt16(fields, 4, where);
  return ToInt16(std::fmod(degrees, 360.0)).value;
}

StartPoint StartOf(const Fields& fields, const LineContext& where, const PlayerSphere& sphere,
                   bool absolute_positions) {
  StartPoint start;
  start.line = where.line;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const FieldBase base{absolute_positions ? 0 : sphere.position[axis], "its sphere's position"};
    start.position[axis] = FieldInt32(fields, 1 + axis, base, where);
  }
  start.heading = Heading(fields, where);
  return start;
}

}  // namespace

StartPoint ReadStartPoint(LineReader& mission, const PlayerSphere& sphere,
                          bool absolute_positions) {
  std::optional<StartPoint> mothership;
  std::optional<StartPoint> carrier;
  std::string line;
  std::string scratch;
  Fields fields;
  while (mission.ReadInputLine(line)) {
    const LineContext where = mission.where();
    if (!ReadGameRecord(line, kShipKey, kShipLayout, where, scratch, fields)) continue;
    // Field 0 is the key, as in the comma-separated form.
    fields.insert(fields.begin(), kShipKey);
    if (fields.size() < 7) {
      Fail(where.file, where.line,
           "ship line has " + std::to_string(fields.size()) + " fields, needs at least 7");
    }
    if (IsMothershipLine(fields)) {
      mothership = StartOf(fields, where, sphere, absolute_positions);
    } else if (!carrier && SameName(fields[6], "Carrier")) {
      // Without a mothership the game makes the player's first carrier one.
      carrier = StartOf(fields, where, sphere, absolute_positions);
    }
  }
  if (mothership) return *mothership;
  if (carrier) return *carrier;
  Fail(mission.path(), 0, "no Mothership ship line");
}

}  // namespace quarvel
