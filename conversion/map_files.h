// Finding the files of a Homeworld map, whose names were written on Windows.
#ifndef QUARVEL_CONVERSION_MAP_FILES_H_
#define QUARVEL_CONVERSION_MAP_FILES_H_

#include <filesystem>
#include <optional>
#include <string_view>

namespace quarvel {

// The folder that holds `level_file`, or nothing when the path names none.
std::optional<std::filesystem::path> MapDirectoryOf(const std::filesystem::path& level_file);

// What a file name read from a level file names inside the map's folder.
struct MapFileLookup {
  enum class Result {
    kFound,      // `path` is the entry; it may still be no regular file
    kMissing,    // no entry of that name
    kOutside,    // an absolute name, a drive, or ".." out of the folder
    kAmbiguous,  // no exact name, and `path` and `other` both match in another case
  };
  Result result = Result::kMissing;
  std::filesystem::path path;
  std::filesystem::path other;
};

// Looks `name` up inside `map_directory`. A backslash in the name separates
// folders. Where no entry has the exact name, the one entry whose name
// matches ignoring ASCII case is taken; two such entries are ambiguous.
MapFileLookup LookUpMapFile(const std::filesystem::path& map_directory, std::string_view name);

// The regular file that LookUpMapFile finds, or nothing.
std::optional<std::filesystem::path> FindMapFile(const std::filesystem::path& map_directory,
                                                 std::string_view name);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_MAP_FILES_H_
