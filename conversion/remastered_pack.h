// A pack for the Remastered edition's lobby, which lists only the maps that
// a ".levels" file under LevelData/Multiplayer names: that file's text, and
// the names of the pack's files.
#ifndef QUARVEL_CONVERSION_REMASTERED_PACK_H_
#define QUARVEL_CONVERSION_REMASTERED_PACK_H_

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "conversion/level_header.h"

namespace quarvel {

inline constexpr std::string_view kDefaultPackName = "quarvel_converted";
// Longer names of maps are cut, so that a title of any length still makes a
// file name that the systems take.
inline constexpr std::size_t kMaxPackMapNameLength = 64;
inline constexpr std::size_t kMaxPackNameLength = 64;

// A plain ASCII word: letters, digits and "_", as the game's data paths
// and the .levels file's Root take it without quoting rules; not a device
// name of Windows.
[[nodiscard]] bool IsPackName(std::string_view name);

// CON, PRN, AUX, NUL, COM1 to COM9 or LPT1 to LPT9, in any letter case:
// Windows opens these as devices, with any extension too, so no file or
// folder there can be called so.
[[nodiscard]] bool IsWindowsDeviceName(std::string_view name);
// Why such a name is refused, after the name in quotes.
inline constexpr std::string_view kWindowsDeviceNameReason =
    "is a device name on Windows (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, in any letter "
    "case), where no file or folder can be called so: the game could not open the pack there";

// The lobby's entry for one map.
struct PackEntry {
  std::string name;         // the script's file name without ".level"
  std::string description;  // the lobby's text for it, as the map writes it
  int max_players = 0;
};

// The map's name for its file: the level file's title, else `file_stem`,
// with every character but an ASCII letter or digit made "_".
[[nodiscard]] std::string PackMapName(const LevelHeader& level, std::string_view file_stem);

// The names given so far in one pack; a name that differs from an earlier
// one only by letter case is taken too, since Windows sees one file there.
class PackNames {
 public:
  // "<players>p_<map name>", with the first of "_2", "_3"… that is free
  // added when it is taken. A pack of n maps of one title costs n tries in
  // all, not n * n.
  std::string Take(int players, std::string_view map_name);

 private:
  std::unordered_set<std::string> taken_;  // in lower case
  // Per name tried, in lower case, the number from which its suffixes may
  // still be free: those below it are all taken, and names are never given
  // back.
  std::unordered_map<std::string, int> next_suffix_;
};

// The entry of the map that `level` opened as `file_stem`, its name taken
// from `names`. The lobby shows the map's description, else its title,
// else its file's name.
[[nodiscard]] PackEntry MakePackEntry(const LevelHeader& level, std::string_view file_stem,
                                      PackNames& names);

// Where the .levels file, the folder of the scripts (its Root) and a map's
// script lie inside the pack's folder.
[[nodiscard]] std::filesystem::path PackLevelsFile(std::string_view pack);
[[nodiscard]] std::filesystem::path PackScriptFolder(std::string_view pack);
[[nodiscard]] std::filesystem::path PackScriptFile(std::string_view pack,
                                                   std::string_view entry_name);
// The lobby's picture of a map, which the game finds by its name beside
// the script.
[[nodiscard]] std::filesystem::path PackThumbnailFile(std::string_view pack,
                                                      std::string_view entry_name);

// The .levels file: the folder of the scripts, the game rules that list
// them, and one entry per map, in the order given.
[[nodiscard]] std::string LevelsFileText(std::string_view pack, std::span<const PackEntry> entries);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_REMASTERED_PACK_H_
