#include "conversion/level_header.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "conversion/conversion_error.h"
#include "conversion/game_record.h"
#include "conversion/record_fields.h"

namespace quarvel {
namespace {

// What "%d" reads at the start of `text`: blanks, a sign, digits; nothing
// without a digit. Past 64 bits it stays at the largest value, which is no
// track of any list.
std::optional<std::int64_t> ScanWholeNumber(std::string_view text) {
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string_view::npos) return std::nullopt;
  const bool negative = text[at] == '-';
  if (negative || text[at] == '+') ++at;
  if (at == text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
  constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    const int digit = text[at] - '0';
    value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
  }
  return negative ? -value : value;
}

constexpr std::string_view kInfoKey = "; Info:";
constexpr std::string_view kEditorMark = "; MissionMan";
constexpr std::string_view kSphereKey = "MissionSphere";
constexpr std::string_view kDetermChunk = "function DetermChunk";
// The two layouts of a sphere line that scriptSetMissionSphereCB reads:
// player number, race, the kind (in the editor's maps only), position X, Y
// and Z, radius, rotation, file and starting resources.
struct SphereLayout {
  RecordLayout fields;
  std::size_t position;  // of X, then Y, Z, radius and rotation
  std::size_t file;
};
constexpr SphereLayout kKindLayout = {"nwwnnnnnwn", 3, 8};
constexpr SphereLayout kPlainLayout = {"nwnnnnnwn", 2, 7};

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

// A sphere line, whose `fields` hold its words as written. Its layout goes
// by what it holds rather than by who wrote the map: a number third is the
// position of the plain layout, a word the kind. This reads each map the
// game reads, whichever layout its maker chose.
void ReadSphere(LevelHeader& header, std::string_view line, const LineContext& where,
                std::string& scratch, Fields& fields) {
  if (fields.empty()) return;  // the key alone, which places nothing
  const SphereLayout& layout =
      fields.size() > 2 && IsGameNumbers(fields[2]) ? kPlainLayout : kKindLayout;
  static_cast<void>(ReadGameRecord(line, kSphereKey, layout.fields, where, scratch, fields));
  MissionSphere& sphere = header.spheres.emplace_back();
  sphere.file = std::string(FieldAt(fields, layout.file, where));
  sphere.line = where.line;
  sphere.number = FieldWholeNumber(fields, 0, where);
  sphere.resource_sphere = layout.position == kKindLayout.position
                               ? SameName(fields[2], "ResourceSphere")
                               : sphere.number < 0;
  // The game reads every number before the file name; one that does not
  // read leaves it reading the file name from the wrong place.
  std::array<double, 5> numbers{};
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    const std::size_t index = layout.position + k;
    numbers[k] = ReadNumber(FieldAt(fields, index, where), "field " + std::to_string(index), where);
  }
  // Ships are placed relative to a player's sphere, except in the editor's
  // maps, where its position is a placeholder.
  if (sphere.number >= 0 && !header.absolute_positions) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
      sphere.position[axis] = FieldInt32(fields, layout.position + axis, where);
    }
  }
  sphere.frame =
      MakeSphereFrame({numbers[0], numbers[1], numbers[2]}, numbers[4], header.absolute_positions);
}

// The last digit of the map's name, as the game's map list takes it; 0
// where it has none.
int PlayerCountOfName(const std::filesystem::path& level_file) {
  const std::u8string name = level_file.stem().u8string();
  const auto digit =
      std::find_if(name.rbegin(), name.rend(), [](char8_t c) { return c >= u8'0' && c <= u8'9'; });
  return digit == name.rend() ? 0 : *digit - u8'0';
}

// The players as the game counts them, each with its spheres.
void GatherPlayers(LevelHeader& header, GameEdition edition) {
  std::set<std::int32_t> numbers;
  for (const MissionSphere& sphere : header.spheres) {
    if (sphere.number >= 0) numbers.insert(sphere.number);
  }
  header.player_count = PlayerCountOfName(header.file);
  if (header.player_count == 0) header.player_count = static_cast<int>(numbers.size());
  std::map<std::int32_t, Player> players;
  for (std::size_t k = 0; k < header.spheres.size(); ++k) {
    MissionSphere& sphere = header.spheres[k];
    if (sphere.number < 0 || sphere.number >= header.player_count) continue;
    sphere.player = true;
    Player& player = players[sphere.number];
    if (player.spheres.empty()) {
      player.number = sphere.number;
      player.line = sphere.line;
    }
    player.spheres.push_back(k);
  }
  for (int number = 0; number < header.player_count; ++number) {
    if (!players.contains(number)) header.missing_players.push_back(number);
  }
  for (auto& [number, player] : players) header.players.push_back(std::move(player));
  const auto limit = static_cast<std::size_t>(MaxPlayers(edition));
  if (header.players.size() > limit) {
    Fail(header.file, header.players[limit].line, TooManyPlayersReason(edition));
  }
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
  const std::array<std::pair<std::string_view, LevelValue*>, 6> value_keys = {{
      {"smZoomMax", &header.zoom_max},
      {"smZoomMin", &header.zoom_min},
      {"smUniverseSizeX", &header.universe_x},
      {"smUniverseSizeY", &header.universe_y},
      {"smUniverseSizeZ", &header.universe_z},
      {"Background", &header.background},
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
      description(text);
      header.description = std::string(text);
      continue;
    }
    if (!header.homeworld2_script) header.homeworld2_script = IsDetermChunkLine(line);
    if (!header.title) header.title = TitleOf(line);
    for (const auto& [key, value] : value_keys) {
      if (const std::optional<std::string_view> text = GameValue(line, key)) {
        *value = {std::string(*text), where.line};
      }
    }
    if (const std::optional<std::string_view> text = GameValue(line, "SongNumber")) {
      if (const std::optional<std::int64_t> number = ScanWholeNumber(*text)) {
        header.song_number = number;
      }
    }
    // Its words as written first, which tell its layout.
    if (ReadGameRecord(line, kSphereKey, "", where, scratch, fields)) {
      ReadSphere(header, line, where, scratch, fields);
    }
  }
  GatherPlayers(header, edition);
  return header;
}

}  // namespace quarvel
