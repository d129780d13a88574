// The "Ships" lines of a mission sphere's file, read as the game's
// scriptSetShipsCB reads them: the fields, how many ships a line makes,
// and which ship types the game starts a player at.
#ifndef QUARVEL_CONVERSION_SHIP_RECORDS_H_
#define QUARVEL_CONVERSION_SHIP_RECORDS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/line_io.h"
#include "conversion/record_fields.h"

namespace quarvel {

// Field 1 to 3 the position, 4 the heading, 5 the race, 6 the ship type,
// 7 the count, 8 the "|"-separated words of formation and flags.
inline constexpr std::size_t kShipTypeField = 6;

// When `line` is a ship line, its fields into `fields` (views of
// `scratch`), with the key as field 0, and true. A "?" that opens the value
// is dropped and a "+" before a number of the position or heading is its
// sign, as the game reads them.
[[nodiscard]] bool ReadShipLine(std::string_view line, const LineContext& where,
                                std::string& scratch, Fields& fields);

// Fails where the game stops: its "%f %f %f %f %s" reads the position, the
// heading and the race from the words as they are written, going on from
// where each number ends. A position or heading that is missing or does
// not read, or a race that reads as a number ("0.-60" for a heading), stops
// it. A word that joins a number and a word ("-135.RACE_SECT") is read by the
// game as both, and is refused only where it is the start.
void CheckShipPlace(const Fields& fields, const LineContext& where);

// The same for a line of any file that may hold ship lines: nothing for a
// line that is none.
void CheckShipLine(std::string_view line, const LineContext& where, std::string& scratch,
                   Fields& fields);

// How many ships the line makes: field 7 as the game's "%d" reads it, whose
// negative numbers are huge counts; a line without a count, or with none
// that reads, makes one, as such lines always have here.
[[nodiscard]] std::int64_t ShipCount(const Fields& fields);

// The line's ship type is the game's mothership, or the expansion's.
[[nodiscard]] bool IsMothershipType(const Fields& fields);

// The line's ship type is one the game takes as a backup mothership:
// a carrier, or a ship of the mothership class.
[[nodiscard]] bool IsBackupMothershipType(const Fields& fields);

// "UseAsMothership" is among the words of field 8, in any letter case.
[[nodiscard]] bool IsMarkedAsMothership(const Fields& fields);

// "PARADE_FORMATION" is among the words of field 8, exactly so.
[[nodiscard]] bool IsInParade(const Fields& fields);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_SHIP_RECORDS_H_
