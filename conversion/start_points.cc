#include "conversion/start_points.h"

#include <string>

#include "conversion/conversion_error.h"
#include "conversion/record_fields.h"

namespace quarvel {
namespace {

constexpr std::string_view kShipKey = "Ships";

}  // namespace

StartPoint ReadStartPoint(LineReader& mission, const PlayerSphere& sphere,
                          bool absolute_positions) {
  StartPoint start;
  std::string line;
  Fields fields;
  while (mission.ReadInputLine(line)) {
    if (!line.starts_with(kShipKey)) continue;
    const LineContext where = mission.where();
    SplitRecord(line, where, fields);
    if (fields.size() < 7) {
      Fail(where.file, where.line,
           "ship line has " + std::to_string(fields.size()) + " fields, needs at least 7");
    }
    if (fields[6] != "Mothership") continue;
    start.line = where.line;
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const double base = absolute_positions ? 0.0 : static_cast<double>(sphere.position[axis]);
      start.position[axis] = FieldInt32(fields, 1 + axis, base, where);
    }
    start.heading = FieldInt16(fields, 4, where);
  }
  if (start.line == 0) Fail(mission.path(), 0, "no Mothership ship line");
  return start;
}

}  // namespace quarvel
