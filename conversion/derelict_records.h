// The "Derelict" lines of a mission sphere's file, read as the game's
// scriptSetDerelictCB reads them: the type, the place and two turns.
#ifndef QUARVEL_CONVERSION_DERELICT_RECORDS_H_
#define QUARVEL_CONVERSION_DERELICT_RECORDS_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/derelict_types.h"
#include "conversion/line_io.h"
#include "conversion/record_fields.h"

namespace quarvel {

struct DerelictRecord {
  // The type as the line writes it, and the game's type it names, if any.
  std::string_view written_type;
  std::optional<DerelictType> type;
  std::array<double, 3> position{};  // X, Y, Z as written, before the sphere's frame
  double pitch_degrees = 0;          // field 4, about Y
  double yaw_degrees = 0;            // field 5, about Z
};

// When `line` is a derelict line, its record (its texts views of `scratch`);
// nothing for any other line. Fields 1 to 5 must read as numbers, since the
// game places the derelict by whatever they leave behind otherwise.
[[nodiscard]] std::optional<DerelictRecord> ReadDerelictLine(std::string_view line,
                                                             const LineContext& where,
                                                             std::string& scratch, Fields& fields);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_DERELICT_RECORDS_H_
