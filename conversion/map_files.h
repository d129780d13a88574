// Finding the files of a Homeworld map, whose names were written on Windows.
#ifndef QUARVEL_CONVERSION_MAP_FILES_H_
#define QUARVEL_CONVERSION_MAP_FILES_H_

#include <filesystem>
#include <optional>
#include <string_view>

namespace quarvel {

// The folder that holds `level_file`, or nothing when the path names none.
std::optional<std::filesystem::path> MapDirectoryOf(const std::filesystem::path& level_file);

// The regular file that `name`, read from a level file, names inside
// `map_directory`. A backslash in the name separates folders. Where no file
// has the exact name, one whose name matches ignoring ASCII case is taken.
std::optional<std::filesystem::path> FindMapFile(const std::filesystem::path& map_directory,
                                                 std::string_view name);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_MAP_FILES_H_
