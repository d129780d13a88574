// Finding the files of a Homeworld map, whose names were written on Windows.
#ifndef QUARVEL_CONVERSION_MAP_FILES_H_
#define QUARVEL_CONVERSION_MAP_FILES_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quarvel {

// The path up to and including its last separator (a backslash or a slash),
// or nothing when it has none.
std::optional<std::string> MapDirectoryOf(std::string_view path);

// The regular file that `name`, read from a level file, names inside
// `map_directory`. A backslash in the name separates folders. Where no file
// has the exact name, one whose name matches ignoring ASCII case is taken.
std::optional<std::filesystem::path> FindMapFile(std::string_view map_directory,
                                                 std::string_view name);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_MAP_FILES_H_
