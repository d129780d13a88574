#include "conversion/remastered_pack.h"

#include <algorithm>

#include "conversion/ascii.h"
#include "conversion/script_text.h"
#include "conversion/utf8.h"

namespace quarvel {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Spelled out as ASCII ranges so that the locale has no say and bytes above 0x7F are refused
// whether char is signed or not.
bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool HasText(const std::optional<std::string>& text) { return text && !text->empty(); }

// The lobby shows its text as it is given: blanks and tabs that a map's
// editor left around it would stand before the map's name there.
std::string_view Trimmed(const std::optional<std::string>& text) {
  if (!text) return {};
  const std::string_view view(*text);
  const std::size_t first = view.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return view.substr(first, view.find_last_not_of(" \t") - first + 1);
}

}  // namespace

bool IsPackName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxPackNameLength &&
         std::all_of(name.begin(), name.end(),
                     [](char c) { return IsAsciiAlnum(c) || c == '_'; }) &&
         !IsWindowsDeviceName(name);
}

bool IsWindowsDeviceName(std::string_view name) {
  const std::string lower = AsciiLower(std::string(name));
  if (lower == "con" || lower == "prn" || lower == "aux" || lower == "nul") return true;
  return lower.size() == 4 && (lower.starts_with("com") || lower.starts_with("lpt")) &&
         lower[3] >= '1' && lower[3] <= '9';
}

std::string PackMapName(const LevelHeader& level, std::string_view file_stem) {
  // An empty title counts as none, and the file's stem takes its place.
  const std::string_view source = HasText(level.title) ? std::string_view(*level.title) : file_stem;
  std::string name;
  for (std::size_t at = 0; at < source.size() && name.size() < kMaxPackMapNameLength;) {
    if (IsAsciiAlnum(source[at])) {
      name += source[at++];
      continue;
    }
    // One "_" for a whole letter of UTF-8; a byte of another code page is
    // a letter of its own.
    const Utf8Sequence sequence = DecodeUtf8(source, at);
    // A length of 0 must still move on by one byte, or the same byte would fill the name with "_".
    // In UTF-8 "Röid 1" becomes "R_id_1", the two bytes of "ö" giving one "_".
    at += sequence.length == 0 ? 1 : sequence.length;
    name += '_';
  }
  return name.empty() ? std::string("map") : name;
}

std::string PackNames::Take(int players, std::string_view map_name) {
  std::string base = FormatScriptNumber(players) + "p_" + std::string(map_name);
  const std::string lower_base = AsciiLower(base);
  if (taken_.insert(lower_base).second) return base;
  // Counting from 2 again for each map of one title would make a pack of n
  // such maps cost n * n tries.
  int& suffix = next_suffix_.try_emplace(lower_base, 2).first->second;
  for (;;) {
    const std::string tail = "_" + FormatScriptNumber(suffix++);
    if (taken_.insert(lower_base + tail).second) return base + tail;
  }
}

PackEntry MakePackEntry(const LevelHeader& level, std::string_view file_stem, PackNames& names) {
  PackEntry entry;
  entry.max_players = static_cast<int>(level.players.size());
  entry.name = names.Take(entry.max_players, PackMapName(level, file_stem));
  if (const std::string_view description = Trimmed(level.description); !description.empty()) {
    entry.description = std::string(description);
  } else if (const std::string_view title = Trimmed(level.title); !title.empty()) {
    entry.description = std::string(title);
  } else {
    entry.description = std::string(file_stem);
  }
  return entry;
}

std::filesystem::path PackLevelsFile(std::string_view pack) {
  return std::filesystem::path("LevelData") / "Multiplayer" / (std::string(pack) + ".levels");
}

std::filesystem::path PackScriptFolder(std::string_view pack) {
  return std::filesystem::path("LevelData") / "Multiplayer" / std::string(pack);
}

std::filesystem::path PackScriptFile(std::string_view pack, std::string_view entry_name) {
  return PackScriptFolder(pack) / (std::string(entry_name) + ".level");
}

std::filesystem::path PackThumbnailFile(std::string_view pack, std::string_view entry_name) {
  return PackScriptFolder(pack) / (std::string(entry_name) + "_thumb.tga");
}

std::string LevelsFileText(std::string_view pack, std::span<const PackEntry> entries) {
  std::string text;
  text += "Root = \"DATA:\\\\LevelData\\\\Multiplayer\\\\";
  // Goes in without quoting, so it should be a name that IsPackName accepts. The escapes above put
  // doubled backslashes into the file.
  text += pack;
  text += '"';
  text += kLineEnd;
  text += "ExtFilter = \"levels_dm,levels_hw2,levels_dm_hw2,levels_hw1,levels_dm_hw1\"";
  text += kLineEnd;
  // Deathmatch under either game's rules as well as its own.
  text += "Tags = \"dm,hw2,dm_hw2,hw1,dm_hw1\"";
  text += kLineEnd;
  text += "LevelList = {";
  text += kLineEnd;
  for (const PackEntry& entry : entries) {
    const std::string players = FormatScriptNumber(entry.max_players);
    // Name and description are quoted since they may hold free text; the count appears twice, for
    // four players as the tag "4p" and as MaxPlayers = 4.
    text += "  { Tags = \"" + players + "p\", Name = " + QuoteScriptText(entry.name) +
            ", Desc = " + QuoteScriptText(entry.description) + ", MaxPlayers = " + players + ", },";
    text += kLineEnd;
  }
  text += "}";
  text += kLineEnd;
  return text;
}

}  // namespace quarvel
