// What the passes read and write: the map's files, found as the level file
// names them, and the working file that holds the script. The passes name
// files; only the file system they are handed opens them.
#ifndef QUARVEL_CONVERSION_PASS_FILES_H_
#define QUARVEL_CONVERSION_PASS_FILES_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "conversion/file_replace.h"
#include "conversion/line_io.h"
#include "platform/file_system.h"

namespace quarvel {

// A file that the level file names, open for reading.
struct MapFile {
  std::filesystem::path path;
  LineReader reader;
};

// Where an Open writes the script.
struct WorkingFile {
  // The file. When empty, `make` names it as the pass first writes, so
  // that its folder is made only when it is needed; `make` fails with
  // ConversionFailure.
  std::filesystem::path path = {};
  std::function<std::filesystem::path()> make = {};
  // A destination to write the script beside, under a temporary name, for
  // the save to rename into place, so that the script is never copied.
  // Where that cannot be (no such folder yet, a destination that the save
  // will refuse) the file above serves and the save copies, failing as it
  // always did.
  std::filesystem::path beside = {};
};

// The body of the script that a completed Open wrote, which a Convert
// finishes and saves: it owns the file written beside a destination.
struct ScriptBody {
  std::filesystem::path file;
  // The file's length when the Open ended: a Convert cuts it back to this
  // before it appends its trailer, so a script never holds two trailers.
  std::uintmax_t size = 0;
  std::filesystem::path destination;  // the one it was written beside, if any
  std::shared_ptr<Replacement> beside;
};

// Each method fails (ConversionFailure) naming the file and the reason.
class PassFiles {
 public:
  PassFiles(platform::FileSystem& files, WorkingFile working);

  // The level file, open for reading: a file that does not exist, a folder
  // and anything but a regular file are refused.
  LineReader OpenLevelFile(const std::filesystem::path& level_file);

  // The file that `name`, as the level file at `named_at` writes it (any
  // letter case, backslashes for folders), names inside `folder`, open for
  // reading; nothing when there is none. A name that leaves the folder or
  // matches two files fails at `named_at`, a file that is not a regular one
  // or cannot be read fails naming it. `what` ("mission file") names it.
  std::optional<MapFile> OpenMapFile(const std::filesystem::path& folder, std::string_view name,
                                     std::string_view what, const LineContext& named_at);
  // OpenMapFile's two steps: the entry that `name` names, failing at
  // `named_at` as it does, and that entry opened, failing naming it. Both
  // may run on any thread, one call at a time.
  std::optional<std::filesystem::path> FindMapFile(const std::filesystem::path& folder,
                                                   std::string_view name, std::string_view what,
                                                   const LineContext& named_at);
  MapFile OpenFoundFile(const std::filesystem::path& path, std::string_view what);

  // Deletes the working file, if there is one.
  void RemoveWorkingFile();
  // A new, empty working file.
  LineWriter CreateWorkingFile();
  // The working file as it is now, for the Open's result to own.
  ScriptBody TakeBody();

 private:
  platform::FileSystem& files_;
  WorkingFile working_;
  std::shared_ptr<Replacement> beside_;
};

// The body cut back to its length, open for appending; a file that is
// shorter has changed behind the program's back and is refused.
LineWriter AppendToBody(platform::FileSystem& files, const ScriptBody& body);

// Replaces `destination` with the body's file, so that it is never left
// half written: renamed into place when it was written beside it, copied
// otherwise.
void SaveBody(platform::FileSystem& files, const ScriptBody& body,
              const std::filesystem::path& destination);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_PASS_FILES_H_
