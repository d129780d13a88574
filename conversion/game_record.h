// A record of a map file read as the game's own script reader reads it:
// the key is the line's first word, comments are cut, commas are blanks,
// "?" is "0", and the value is a run of words. Every map the game plays
// is read by these rules, however its editor spaced or separated it.
#ifndef QUARVEL_CONVERSION_GAME_RECORD_H_
#define QUARVEL_CONVERSION_GAME_RECORD_H_

#include <optional>
#include <string>
#include <string_view>

#include "conversion/line_io.h"
#include "conversion/record_fields.h"

namespace quarvel {

// What the game reads at each position of a record: 'n' a number, 'w' a
// word. Positions past the layout are words.
using RecordLayout = std::string_view;

// What a "?" that opens the value is: "0", as everywhere else, or nothing,
// as the game's reader of ship lines drops it before it reads the rest.
enum class LeadingUnknown { kZero, kDropped };

// When `line` is a record of `key`, its value's words into `fields` (views
// of `scratch`, which the caller keeps for as long as it reads them) and
// true; otherwise false. The key is the first word, after any blanks, and
// ends at a blank, a tab, "=" or ","; a line that begins with "[" or "]"
// and whatever follows ";" or "//" are not read. Two numbers written
// together where the layout reads two ("10000.0-10000.0") are two fields,
// as the game reads them; any other word that is not a number stays one
// field, so that its reader says so. Refuses more than 32767 fields.
[[nodiscard]] bool ReadGameRecord(std::string_view line, std::string_view key, RecordLayout layout,
                                  const LineContext& where, std::string& scratch, Fields& fields,
                                  LeadingUnknown leading = LeadingUnknown::kZero);

// Whether the game's "%f" reads all of `word`: one number, or several
// written together ("10000.0-10000.0").
[[nodiscard]] bool IsGameNumbers(std::string_view word);

// The length of the number that the game's "%f" reads at the start of
// `word`, such as "-135." of "-135.RACE_SECT", whose rest it goes on to read
// as the next field; 0 for none.
[[nodiscard]] std::size_t GameNumberLength(std::string_view word);

// Whether the game's "%f" reads a number at the start of `word`.
[[nodiscard]] bool StartsWithGameNumber(std::string_view word);

// The value after a map-wide key such as "smZoomMax", as the game reads
// it: the line's first word is the key, the value follows its blanks or
// tabs, without the blanks and tabs after it. Nothing when the line is not
// of `key` or gives no value.
[[nodiscard]] std::optional<std::string_view> GameValue(std::string_view line,
                                                        std::string_view key);

// Whether two words are equal ignoring ASCII case, as the game compares
// ship, race and resource type names.
[[nodiscard]] bool SameName(std::string_view a, std::string_view b);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_GAME_RECORD_H_
