// Finding the files of a Homeworld map, whose names were written on Windows.
#ifndef QUARVEL_CONVERSION_MAP_FILES_H_
#define QUARVEL_CONVERSION_MAP_FILES_H_

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "conversion/line_io.h"
#include "platform/file_system.h"

namespace quarvel {

// The folder that holds `level_file`, or nothing when the path names none.
std::optional<std::filesystem::path> MapDirectoryOf(const std::filesystem::path& level_file);

// What a file name read from a level file names inside the map's folder.
struct MapFileLookup {
  enum class Result {
    kFound,      // `path` is the entry; it may still be no regular file
    kMissing,    // no entry of that name
    kOutside,    // an absolute name, a drive, ".." out of the folder, or a
                 // regular file that a link on the way puts outside it
    kAmbiguous,  // no exact name, and `path` and `other` both match in another case
  };
  Result result = Result::kMissing;
  std::filesystem::path path;
  std::filesystem::path other;
};

// Looks `name` up inside `map_directory` of `files`. A backslash in the name separates
// folders. Where no entry has the exact name, the one entry whose name
// matches ignoring ASCII case is taken; two such entries are ambiguous. A
// regular file found is outside when, its links and the folder's resolved,
// it does not lie in the folder.
MapFileLookup LookUpMapFile(platform::FileSystem& files, const std::filesystem::path& map_directory,
                            std::string_view name);

// The entry that `lookup` found for `name`, the name of a `what` ("mission
// file") that the level file gives at `named_at`; nothing when no entry has
// that name; a failure there for a name that leaves the folder or matches
// two entries.
std::optional<std::filesystem::path> FoundMapFile(MapFileLookup lookup, std::string_view name,
                                                  std::string_view what,
                                                  const LineContext& named_at);

// The steps of `name` below the folder it is read in, a backslash or a
// slash between them: "." and empty steps left out, and each ".." taking
// back the step before it. Nothing when the name leaves that folder: from
// the root ("\x", "/x"), on a drive ("C:x"), or up through more ".." than
// steps before them.
std::optional<std::vector<std::string_view>> StepsInsideTheFolder(std::string_view name);

// Whether StepsInsideTheFolder gives nothing for `name`.
bool NameLeavesTheFolder(std::string_view name);

// Whether the file name ends in ".level", in any letter case.
bool HasLevelExtension(const std::filesystem::path& path);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_MAP_FILES_H_
