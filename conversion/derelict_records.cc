#include "conversion/derelict_records.h"

#include <cmath>
#include <string>
#include <system_error>

#include "fast_float/fast_float.h"

#include "conversion/conversion_error.h"
#include "conversion/game_record.h"

namespace quarvel {
namespace {

constexpr std::string_view kDerelictKey = "Derelict";
// "%s %f %f %f %f %f %d %d %s": type, X, Y, Z, the turns about Y and Z,
// attributes and their parameter, and a colour scheme.
constexpr RecordLayout kDerelictLayout = "wnnnnnnnw";

// The number that the game's "%f" reads at the start of `word`, whose
// length GameNumberLength gave: a sign, digits, a fraction, an exponent.
// Nothing when it is beyond a double's range.
std::optional<double> GameNumber(std::string_view word, std::size_t length) {
  if (word.starts_with('+')) {
    word.remove_prefix(1);
    --length;
  }
  double value = 0;
  const auto [end, ec] = fast_float::from_chars(word.data(), word.data() + length, value);
  static_cast<void>(end);
  if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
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
  // "%f" after "%f" reads on from where the number before ended, inside
  // a word too: "-100.0.0" is -100 and then .0.
  std::array<double, 5> numbers{};
  std::size_t word = 0;
  std::string_view rest;
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    while (rest.empty() && word + 1 < fields.size()) rest = fields[++word];
    const std::size_t length = GameNumberLength(rest);
    if (length == 0) {
      const std::size_t field = rest.empty() ? word + 1 : word;
      const std::string_view text = FieldAt(fields, field, where);
      Fail(where.file, where.line,
           "field " + std::to_string(field) + " is not a number: \"" + std::string(text) + "\"");
    }
    const std::optional<double> number = GameNumber(rest, length);
    if (!number) {
      Fail(where.file, where.line,
           "field " + std::to_string(word) + " is out of range: \"" + std::string(fields[word]) +
               "\"");
    }
    numbers[k] = *number;
    rest.remove_prefix(length);
  }
  record.position = {numbers[0], numbers[1], numbers[2]};
  record.pitch_degrees = numbers[3];
  record.yaw_degrees = numbers[4];
  return record;
}

}  // namespace quarvel
