// The .dist files of one map, each read once, by whichever thread first
// needs it, so that the volumes that name it are filled on any thread.
#ifndef QUARVEL_CONVERSION_DIST_LIBRARY_H_
#define QUARVEL_CONVERSION_DIST_LIBRARY_H_

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_error.h"
#include "conversion/dist_file.h"
#include "conversion/line_io.h"
#include "conversion/pass_files.h"

namespace quarvel {

class DistLibrary {
 public:
  // The files of the map in `folder`, found and opened through `files`,
  // which no other thread uses to open a file while the library is in use.
  DistLibrary(PassFiles& files, std::filesystem::path folder);

  // The file that `name` names in the map's folder as any other file the map
  // names is found (any letter case, backslashes, never out of the folder,
  // regular files only), read as the game reads it. Fails at `named_at`, the
  // line that names it, when there is no such file, as the game stops then
  // too, or the name leaves the folder or matches two files; a file that
  // cannot be read fails naming it. The same for every line that names it,
  // on any thread: each name is read once.
  const DistFile& Get(std::string_view name, const LineContext& named_at);

  // The files read, each once and in order, for the Open's list of the
  // files it read.
  std::vector<std::filesystem::path> Paths() const;

 private:
  struct Entry {
    std::optional<DistFile> file;
    std::filesystem::path path;
    // Why the name gives no file, said at each line that names it.
    std::string reason;
    // Why the file it names cannot be read, said as it is.
    std::optional<ConversionError> fault;
  };
  Entry Load(std::string_view name, const LineContext& named_at);

  PassFiles& files_;
  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> entries_;
};

// The .dist names that the volumes of a sphere's file name, each once, in
// the order they come, for whoever must fetch those files before a
// conversion reads them (the page): the lines of a Resources record whose
// type is no nebula, whose layout is no Nebula and whose distribution is
// no "0". A line that does not read is passed over, and a file that cannot
// be read ends the list there: the conversion says why.
[[nodiscard]] std::vector<std::string> DistNamesIn(LineReader& sphere_file);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_DIST_LIBRARY_H_
