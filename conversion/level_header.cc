/*
 * Reads a level file in one pass, line by line, and gathers what it says into a LevelHeader.
 * ReadLevelHeader tries each line that is no description as a script mark, a title, a map-wide
 * value and a mission sphere, and hands sphere records to ReadSphere. The first title stays, while
 * a later value or description replaces an earlier one. IsHomeworld2Script uses up lines of its
 * reader, so reading the header afterwards takes a reader that stands at the top of the file
 * again.
 */
#include "conversion/level_header.h"

#include "conversion/conversion_error.h"
#include "conversion/game_record.h"
#include "conversion/record_fields.h"

namespace quarvel {
namespace {

constexpr std::string_view kInfoKey = "; Info:";
constexpr std::string_view kEditorMark = "; MissionMan";
constexpr std::string_view kSphereKey = "MissionSphere";
constexpr std::string_view kDetermChunk = "function DetermChunk";
// Player number, race, name, position X, Y and Z, radius, turn, file and
// starting resources.
constexpr RecordLayout kSphereLayout = "nwwnnnnnwn";

// The text between "[" and the last "]" of a line that opens with "[".
std::optional<std::string> TitleOf(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || line[start] != '[') return std::nullopt;
  // A title without a closing bracket runs to the end of the line. "[ A [b] ] x" gives "A [b]".
  std::string_view text = line.substr(start + 1);
  if (const std::size_t end = text.rfind(']'); end != std::string_view::npos) {
    text = text.substr(0, end);
  }
  // Brackets around nothing but blanks give no title, so a later line can still supply one.
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  return std::string(text);
}

void ReadSphere(LevelHeader& header, const LineContext& where, const Fields& fields,
                GameEdition edition) {
  const std::string_view name = FieldAt(fields, 8, where);
  SphereFile& file = header.spheres.emplace_back();
  file.name = std::string(name);
  file.line = where.line;
  file.resource_sphere = fields.size() > 2 && SameName(fields[2], "ResourceSphere");
  // The game gives a sphere to the player its number names; -1 is nobody's.
  file.player = ReadNumber(FieldAt(fields, 0, where), "field 0", where) >= 0;
  // A sphere that is nobody's stays in the list of files but takes no player slot, and its
  // position is not read.
  if (!file.player) return;
  // Tested before the player is added: the seventh player sphere fails for Homeworld 2, the ninth
  // for the Remastered edition.
  if (header.players.size() == static_cast<std::size_t>(MaxPlayers(edition))) {
    Fail(where.file, where.line, TooManyPlayersReason(edition));
  }
  PlayerSphere& sphere = header.players.emplace_back();
  sphere.line = where.line;
  // Fields 3, 4 and 5, kept in the map's own axis order and units.
  for (std::size_t axis = 0; axis < 3; ++axis) {
    sphere.position[axis] = FieldInt32(fields, 3 + axis, where);
  }
  sphere.mission_file = file.name;
}

}  // namespace

std::string TooManyPlayersReason(GameEdition edition) {
  return edition == GameEdition::kRemastered ? "more than eight mothership spheres"
                                             : "more than six mothership spheres";
}

bool IsDetermChunkLine(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  return start != std::string_view::npos && line.substr(start).starts_with(kDetermChunk);
}

bool IsHomeworld2Script(LineReader& level) {
  std::string line;
  while (level.ReadInputLine(line)) {
    if (IsDetermChunkLine(line)) return true;
  }
  return false;
}

LevelHeader ReadLevelHeader(LineReader& level,
                            const std::function<void(std::string_view)>& description,
                            GameEdition edition) {
  LevelHeader header;
  header.file = level.path();
  const std::array<std::pair<std::string_view, LevelValue*>, 5> value_keys = {{
      {"smZoomMax", &header.zoom_max},
      {"smZoomMin", &header.zoom_min},
      {"smUniverseSizeX", &header.universe_x},
      {"smUniverseSizeY", &header.universe_y},
      {"smUniverseSizeZ", &header.universe_z},
  }};
  std::string line;
  std::string scratch;
  Fields fields;
  while (level.ReadInputLine(line)) {
    const LineContext where = level.where();
    if (where.line == 1 && line.starts_with(kEditorMark)) header.absolute_positions = true;
    if (line.starts_with(kInfoKey)) {
      // The blank that usually follows the colon is no part of the text; a
      // text written against the colon starts there.
      std::string_view text = std::string_view(line).substr(kInfoKey.size());
      if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
      // The text is handed on before it is stored, and the line is then done with, so it cannot
      // also be taken for a title or a key.
      description(text);
      header.description = std::string(text);
      continue;
    }
    if (!header.homeworld2_script) header.homeworld2_script = IsDetermChunkLine(line);
    if (!header.title) header.title = TitleOf(line);
    for (const auto& [key, value] : value_keys) {
      // A key line without a value leaves an earlier value and its line number in place.
      if (const std::optional<std::string_view> text = GameValue(line, key)) {
        *value = {std::string(*text), where.line};
      }
    }
    if (ReadGameRecord(line, kSphereKey, kSphereLayout, where, scratch, fields)) {
      ReadSphere(header, where, fields, edition);
    }
  }
  return header;
}

}  // namespace quarvel
