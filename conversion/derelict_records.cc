#include "conversion/derelict_records.h"

#include <string>

#include "conversion/game_record.h"

namespace quarvel {
namespace {

constexpr std::string_view kDerelictKey = "Derelict";
// "%s %f %f %f %f %f %d %d %s": type, X, Y, Z, the turns about Y and Z,
// attributes and their parameter, and a colour scheme.
constexpr RecordLayout kDerelictLayout = "wnnnnnnnw";

double NumberAt(const Fields& fields, std::size_t index, const LineContext& where) {
  return ReadNumber(FieldAt(fields, index, where), "field " + std::to_string(index), where);
}

}  // namespace

std::optional<DerelictRecord> ReadDerelictLine(std::string_view line, const LineContext& where,
                                               std::string& scratch, Fields& fields) {
  // Most lines are resources: the key's first letter rules them out first.
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos || line[first] != 'D') return std::nullopt;
  if (!ReadGameRecord(line, kDerelictKey, kDerelictLayout, where, scratch, fields)) {
    return std::nullopt;
  }
  DerelictRecord record;
  record.written_type = FieldAt(fields, 0, where);
  record.type = FindDerelictType(record.written_type);
  for (std::size_t k = 0; k < 3; ++k) record.position[k] = NumberAt(fields, k + 1, where);
  record.pitch_degrees = NumberAt(fields, 4, where);
  record.yaw_degrees = NumberAt(fields, 5, where);
  return record;
}

}  // namespace quarvel
