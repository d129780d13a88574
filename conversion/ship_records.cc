#include "conversion/ship_records.h"

#include <array>
#include <limits>
#include <optional>

#include "conversion/conversion_error.h"
#include "conversion/game_record.h"

namespace quarvel {
namespace {

constexpr std::string_view kShipKey = "Ships";
// After the key: position X, Y and Z, heading, race, ship type, count and
// the "|"-separated words of formation and flags.
constexpr RecordLayout kShipLayout = "nnnnwwnw";
constexpr std::size_t kFlagsField = 8;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a word of field 8 satisfies `matches`; the game cuts the field at
// "|", "?" and ",", and by then "?" is "0" and "," a blank.
template <typename Matches>
bool HasFlag(const Fields& fields, Matches matches) {
  if (fields.size() <= kFlagsField) return false;
  std::string_view flags = fields[kFlagsField];
  while (!flags.empty()) {
    const std::size_t end = flags.find_first_of("|,");
    if (matches(flags.substr(0, end))) return true;
    if (end == std::string_view::npos) break;
    flags.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

bool ReadShipLine(std::string_view line, const LineContext& where, std::string& scratch,
                  Fields& fields) {
  if (!ReadGameRecord(line, kShipKey, kShipLayout, where, scratch, fields,
                      LeadingUnknown::kDropped)) {
    return false;
  }
  // Field 0 is the key, as in the comma-separated form.
  fields.insert(fields.begin(), kShipKey);
  // The game's "%f" takes a "+" as the number's sign; the reader of our
  // numbers takes only "-".
  for (std::size_t k = 1; k <= 4 && k < fields.size(); ++k) {
    const std::string_view field = fields[k];
    if (field.size() > 1 && field[0] == '+' && (IsDigit(field[1]) || field[1] == '.')) {
      fields[k].remove_prefix(1);
    }
  }
  return true;
}

void CheckShipPlace(const Fields& fields, const LineContext& where) {
  // The words after the key, read on from word to word as the one text the
  // game reads: a number may end inside a word, whose rest is read next.
  std::size_t word = 0;
  std::string_view rest;
  std::optional<std::size_t> joined;  // the first word that held more than its number
  const auto next_word = [&] {
    while (rest.empty() && word + 1 < fields.size()) rest = fields[++word];
  };
  const auto fail = [&](std::size_t field, std::string_view why) {
    const std::string_view text = FieldAt(fields, field, where);
    Fail(where.file, where.line,
         "field " + std::to_string(field) + std::string(why) + std::string(text) + "\"");
  };
  for (std::size_t k = 1; k <= 4; ++k) {
    next_word();
    const std::size_t length = GameNumberLength(rest);
    if (length == 0) fail(joined ? *joined : rest.empty() ? k : word, " is not a number: \"");
    rest.remove_prefix(length);
    if (!rest.empty() && !joined) joined = word;
  }
  next_word();
  if (StartsWithGameNumber(rest)) {
    if (joined) fail(*joined, " is not a number: \"");
    fail(word, " is a number where the race belongs: \"");
  }
}

void CheckShipLine(std::string_view line, const LineContext& where, std::string& scratch,
                   Fields& fields) {
  // Most lines of a resource file are resources: the key's first letter
  // rules them out before any work.
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos || line[first] != 'S') return;
  if (ReadShipLine(line, where, scratch, fields)) CheckShipPlace(fields, where);
}

std::int64_t ShipCount(const Fields& fields) {
  constexpr std::size_t kCountField = 7;
  if (fields.size() <= kCountField) return 1;
  std::string_view text = fields[kCountField];
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !IsDigit(text[0])) return 1;
  constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
  std::int64_t count = 0;
  for (std::size_t k = 0; k < text.size() && IsDigit(text[k]); ++k) {
    const int digit = text[k] - '0';
    count = count > (kHuge - digit) / 10 ? kHuge : count * 10 + digit;
  }
  // "%d" into the game's unsigned count: -1 is four billion ships.
  return negative && count != 0 ? kHuge : count;
}

bool IsMothershipType(const Fields& fields) {
  const std::string_view type = fields[kShipTypeField];
  return SameName(type, "Mothership") || SameName(type, "sMothership");
}

bool IsBackupMothershipType(const Fields& fields) {
  // univFindBackupMothership takes a carrier or a ship of the mothership
  // class: the first game's carrier and the ships that gameStatsGetShipClass
  // puts in that class, and the expansion's carrier and mothership.
  static constexpr std::array<std::string_view, 9> kTypes = {
      "Carrier",      "sCarrier",   "Mothership",   "sMothership",     "P1Mothership",
      "P2Mothership", "P3Megaship", "FloatingCity", "HeadShotAsteroid"};
  const std::string_view type = fields[kShipTypeField];
  for (const std::string_view each : kTypes) {
    if (SameName(type, each)) return true;
  }
  return false;
}

bool IsMarkedAsMothership(const Fields& fields) {
  return HasFlag(fields, [](std::string_view word) { return SameName(word, "UseAsMothership"); });
}

bool IsInParade(const Fields& fields) {
  return HasFlag(fields, [](std::string_view word) { return word == "PARADE_FORMATION"; });
}

}  // namespace quarvel
