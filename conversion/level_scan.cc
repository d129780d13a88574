// The level file scan: description lines, map-wide values and the
// mission spheres, then the head of the script.
#include <array>
#include <optional>
#include <string>

#include "conversion/conversion_error.h"
#include "conversion/pass_stages.h"
#include "conversion/script_text.h"

namespace quarvel {
namespace {

constexpr std::string_view kInfoKey = "; Info:";
constexpr std::string_view kEditorMark = "; MissionMan";
constexpr std::string_view kSphereKey = "MissionSphere";

// The value after `key`: from the first non-blank to the end of the line,
// or nothing when only blanks follow. A tab is a value character.
std::optional<std::string> ValueAfterKey(std::string_view line, std::string_view key) {
  // The line must start with the key. "smZoomMax  25000 " gives "25000 ": blanks before the value
  // are dropped, those after it stay.
  const std::size_t start = line.find_first_not_of(' ', key.size());
  if (start == std::string_view::npos) return std::nullopt;
  return std::string(line.substr(start));
}

// Takes one sphere record into the state. "ResourceSphere" is looked for in every field,
// "Mothership" only in field 2. A later resource sphere replaces the file name and line of an
// earlier one.
void ScanSphere(ConversionState& state, LevelNotes& notes, std::string_view line,
                const LineContext& where) {
  Fields fields;
  SplitRecord(line, where, fields);
  for (std::size_t j = 0; j < fields.size(); ++j) {
    if (fields[j] == "ResourceSphere") {
      state.ResourceFileName = std::string(FieldAt(fields, 8, where));
      notes.resource_line = where.line;
    }
    if (j == 2 && fields[2] == "Mothership") {
      // The limit is tested before the count grows, so the slot index below stays within 0 to 5.
      if (state.PlayerCount == kMaxPlayers)
        Fail(where.file, where.line, "more than six mothership spheres");
      ++state.PlayerCount;
      PlayerSlot& slot = state.Players[static_cast<std::size_t>(state.PlayerCount - 1)];
      notes.sphere_lines[static_cast<std::size_t>(state.PlayerCount - 1)] = where.line;
      // The slot keeps its axes as separate members; the pointers let one loop fill them from
      // fields 3, 4 and 5.
      std::int32_t* const position[] = {&slot.SphereX, &slot.SphereY, &slot.SphereZ};
      for (std::size_t axis = 0; axis < 3; ++axis) {
        const double value = FieldNumber(fields, 3 + axis, where);
        try {
          *position[axis] = ToInt32(value);
        } catch (const NumberError&) {
          // Text that reads as a number may still not convert to 32 bits. Catching that here adds
          // the line and the field to the message, "field 4" for the second axis.
          FailNumber(where, "field " + std::to_string(3 + axis), fields[3 + axis], true);
        }
      }
      slot.MissionFile = std::string(FieldAt(fields, 8, where));
    }
  }
}

}  // namespace

void ScanLevelFile(ConversionState& state, LevelNotes& notes, LineReader& level,
                   ScriptWriter& script, std::vector<std::string>& summary) {
  // Where the value of a key goes. Each entry sets one of the two field pointers and leaves the
  // other null, because smUniverseSizeY is held as a plain string and the other values as optional
  // ones.
  struct ValueKey {
    std::string_view key;
    std::optional<std::string>* optional_field;
    std::string* text_field;
    ValueOrigin* origin;
  };
  const std::array<ValueKey, 5> value_keys = {{
      {"smZoomMax", &state.ZoomMax, nullptr, &state.ZoomMaxOrigin},
      {"smZoomMin", &state.ZoomMin, nullptr, &state.ZoomMinOrigin},
      {"smUniverseSizeX", &state.UniverseSizeX, nullptr, &notes.universe_x},
      {"smUniverseSizeY", nullptr, &state.UniverseSizeY, &notes.universe_y},
      {"smUniverseSizeZ", &state.UniverseSizeZ, nullptr, &notes.universe_z},
  }};

  std::string line;
  while (level.ReadInputLine(line)) {
    const LineContext where{notes.level_file, level.line_number()};
    if (where.line == 1 && line.starts_with(kEditorMark)) notes.absolute_positions = true;
    if (line.starts_with(kInfoKey)) {
      // The key has 7 characters and the one after it is skipped: "; Info: Ice" gives "Ice". The
      // size test keeps substr from starting past the end of a line that stops at the colon, which
      // would throw. Such a line still writes an empty description.
      const std::string_view description = line.size() > kInfoKey.size() + 1
                                               ? std::string_view(line).substr(kInfoKey.size() + 1)
                                               : std::string_view();
      script.WriteScriptLine("levelDesc = " + QuoteScriptText(description));
    }
    for (const ValueKey& key : value_keys) {
      if (!line.starts_with(key.key)) continue;
      std::optional<std::string> value = ValueAfterKey(line, key.key);
      // A key with only blanks after it keeps the value and origin of an earlier line; otherwise
      // the last line wins.
      if (!value) continue;
      if (key.optional_field != nullptr) {
        *key.optional_field = std::move(value);
      } else {
        *key.text_field = std::move(*value);
      }
      *key.origin = ValueOrigin{notes.level_file, where.line};
    }
    if (line.starts_with(kSphereKey)) ScanSphere(state, notes, line, where);
  }

  // The count is final only after the last line, so maxPlayers follows the descriptions, which
  // were written while reading.
  summary.push_back(FormatScriptNumber(state.PlayerCount) + " Starting points found");
  script.WriteScriptLine("maxPlayers = " + FormatScriptNumber(state.PlayerCount));
  script.WriteScriptLine("");
  script.WriteScriptLine("player = {}");
  script.WriteScriptLine("");
}

}  // namespace quarvel
