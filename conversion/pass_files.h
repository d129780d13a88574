// What the passes read and write, behind one small interface: the map's
// files, the working file and the destination. The passes name files; only
// an implementation of this opens them.
#ifndef QUARVEL_CONVERSION_PASS_FILES_H_
#define QUARVEL_CONVERSION_PASS_FILES_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "conversion/file_replace.h"
#include "conversion/line_io.h"

namespace quarvel {

// A file that the level file names, open for reading.
struct MapFile {
  std::filesystem::path path;
  LineReader reader;
};

// Each method fails (ConversionFailure) naming the file and the reason.
class PassFiles {
 public:
  virtual ~PassFiles() = default;

  // The working file's name, for messages.
  virtual const std::filesystem::path& working_file() const = 0;

  // The level file, open for reading: a file that does not exist, a folder
  // and anything but a regular file are refused.
  virtual LineReader OpenLevelFile(const std::filesystem::path& level_file) = 0;

  // The file that `name`, as the level file at `named_at` writes it (any
  // letter case, backslashes for folders), names inside `folder`, open for
  // reading; nothing when there is none. A name that leaves the folder or
  // matches two files fails at `named_at`, a file that is not a regular one
  // or cannot be read fails naming it. `what` ("mission file") names it.
  virtual std::optional<MapFile> OpenMapFile(const std::filesystem::path& folder,
                                             std::string_view name, std::string_view what,
                                             const LineContext& named_at) = 0;

  // Deletes the working file, if there is one.
  virtual void RemoveWorkingFile() = 0;
  // A new, empty working file.
  virtual LineWriter CreateWorkingFile() = 0;
  [[nodiscard]] virtual std::uintmax_t WorkingFileSize() = 0;
  // The working file cut back to its first `size` bytes, open for appending;
  // one that is shorter has changed behind the pass's back and is refused.
  virtual LineWriter AppendToWorkingFile(std::uintmax_t size) = 0;

  // Replaces `destination` with a copy of the working file, so that it is
  // never left half written.
  virtual void SaveWorkingFile(const std::filesystem::path& destination) = 0;
  // Whether `a` and `b` are one file, under any spelling or link.
  [[nodiscard]] virtual bool SameFile(const std::filesystem::path& a,
                                      const std::filesystem::path& b) = 0;
};

// The files on the disk, through platform::CurrentFileSystem().
class SystemPassFiles : public PassFiles {
 public:
  explicit SystemPassFiles(std::filesystem::path working_file);
  // A working file named by `make_working_file` when a pass first creates
  // it, so that its folder is made only when it is needed; `make` fails
  // with ConversionFailure.
  explicit SystemPassFiles(std::function<std::filesystem::path()> make_working_file);

  const std::filesystem::path& working_file() const override { return working_file_; }
  LineReader OpenLevelFile(const std::filesystem::path& level_file) override;
  std::optional<MapFile> OpenMapFile(const std::filesystem::path& folder, std::string_view name,
                                     std::string_view what, const LineContext& named_at) override;
  void RemoveWorkingFile() override;
  LineWriter CreateWorkingFile() override;
  std::uintmax_t WorkingFileSize() override;
  LineWriter AppendToWorkingFile(std::uintmax_t size) override;
  void SaveWorkingFile(const std::filesystem::path& destination) override;
  bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) override;

 protected:
  void set_working_file(std::filesystem::path path) { working_file_ = std::move(path); }

 private:
  LineWriter OpenWorkingFile(platform::WriteMode mode);

  std::filesystem::path working_file_;
  std::function<std::filesystem::path()> make_working_file_;
};

// The files of a run that saves to `destination` once: the working file is
// written beside it under a temporary name, and the save flushes it and
// renames it into place, so that the script is never copied. Where that
// cannot be (no such folder yet, a destination that the save will refuse)
// `working_file` serves and the save copies, failing as it always did.
class SaveInPlacePassFiles : public SystemPassFiles {
 public:
  SaveInPlacePassFiles(std::filesystem::path working_file, std::filesystem::path destination);
  SaveInPlacePassFiles(std::function<std::filesystem::path()> make_working_file,
                       std::filesystem::path destination);

  LineWriter CreateWorkingFile() override;
  void SaveWorkingFile(const std::filesystem::path& destination) override;

 private:
  std::filesystem::path destination_;
  std::optional<Replacement> beside_;
};

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_PASS_FILES_H_
