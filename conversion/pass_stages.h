// The three stages of the Open command's pass, run in this order by
// RunConversionPass. Internal to the conversion library.
#ifndef QUARVEL_CONVERSION_PASS_STAGES_H_
#define QUARVEL_CONVERSION_PASS_STAGES_H_

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_state.h"
#include "conversion/line_io.h"
#include "conversion/random_source.h"

namespace quarvel {

// What the level scan learnt beyond ConversionState: where things stand in
// the level file, for messages, and how ship positions are meant.
struct LevelNotes {
  std::filesystem::path level_file;
  // Editor-made maps ("; MissionMan" first) give ships absolute positions.
  bool absolute_positions = false;
  std::array<int, kMaxPlayers> sphere_lines{};
  int resource_line = 0;
  ValueOrigin universe_x, universe_y, universe_z;
};

// Where a line stands, for messages.
struct LineContext {
  const std::filesystem::path& file;
  int line;
};

// The fields of one record, as views of its line.
using Fields = std::vector<std::string_view>;

// Field `index`, or a failure naming the missing field.
std::string_view FieldAt(const Fields& fields, std::size_t index, const LineContext& where);
// TextToDouble of field `index`, or a failure naming the field and its text.
double FieldNumber(const Fields& fields, std::size_t index, const LineContext& where);
// The scaled text of a value that the level file's `key` line gave, or a
// failure naming that line.
std::string ScaledLevelValue(const std::optional<std::string>& value, const char* key,
                             const ValueOrigin& origin);
// Splits a record at "," into `fields`, refusing lines of more than 32767
// fields.
void SplitRecord(std::string_view line, const LineContext& where, Fields& fields);
// A failure for `text` that NumberError `kind` refused, named `what`.
[[noreturn]] void FailNumber(const LineContext& where, const std::string& what,
                             std::string_view text, bool overflow);

// Stage one: the head of the script and the level-wide values.
void ScanLevelFile(ConversionState& state, LevelNotes& notes, LineReader& level,
                   ScriptWriter& script, std::vector<std::string>& summary);

// The resource file, open for reading; no reader when it was not found.
struct ResourceInput {
  std::filesystem::path path;
  std::unique_ptr<LineReader> reader;
};

// Stage two: one player block per player and the start points.
ResourceInput WritePlayerBlocks(ConversionState& state, const LevelNotes& notes,
                                ScriptWriter& script);

// One Lua function holds at most 2^18 constants (Lua 5.0 as 5.1). A resource
// line adds at most five distinct numbers, and Lua 5.0 keeps a negative
// number's magnitude as well: ten constants at worst. DetermChunk therefore
// holds this many resource lines itself, beside the start points and a few
// names, and goes on in local functions of as many lines each.
inline constexpr int kResourceLinesPerPart = 20000;

// Stage three: the resources, the counts and the environment.
void WriteResources(ConversionState& state, const LevelNotes& notes, RandomSource& random,
                    ResourceInput& resources, ScriptWriter& script,
                    std::vector<std::string>& summary);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_PASS_STAGES_H_
