// Saving a finished file over a destination without ever leaving it half
// written.
#ifndef QUARVEL_CONVERSION_FILE_REPLACE_H_
#define QUARVEL_CONVERSION_FILE_REPLACE_H_

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/interrupt_cleanup.h"

namespace quarvel {

// Copies `source` to a new file of `files` beside `destination`, flushes it to disk,
// renames it over `destination` and flushes the folder. An existing
// destination must be a regular file (a link to one is saved through to
// the file it names) that the user may write; it keeps its permission bits.
// On failure `destination` is as it was and the temporary file is gone;
// throws ConversionFailure naming the destination and the reason.
void ReplaceFileWithCopy(platform::FileSystem& files, const std::filesystem::path& source,
                         const std::filesystem::path& destination);

// The same for a file whose whole contents are `contents`.
void ReplaceFileWithText(platform::FileSystem& files, std::string_view contents,
                         const std::filesystem::path& destination);

// A new file beside `destination` that is to take its place: created under
// a temporary name with the permission bits of the file it replaces, and
// removed unless Commit puts it in place, also when the program is
// interrupted meanwhile. The destination is checked as ReplaceFileWithCopy
// checks it; every failure throws ConversionFailure naming the destination.
class Replacement {
 public:
  Replacement(platform::FileSystem& files, const std::filesystem::path& destination);
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  const std::filesystem::path& temporary() const { return temporary_; }
  // The temporary file, open for writing, until it is taken.
  platform::OutputFile& file() { return *file_; }
  std::unique_ptr<platform::OutputFile> TakeFile() { return std::move(file_); }
  // Flushes the temporary file to disk and renames it over the destination.
  void Commit();

 private:
  platform::FileSystem& files_;
  std::filesystem::path destination_;
  std::filesystem::path target_;  // the file the destination is, or names by a link
  std::filesystem::path temporary_;
  std::optional<platform::RemoveOnInterrupt> remove_on_interrupt_;
  std::unique_ptr<platform::OutputFile> file_;
  bool committed_ = false;
};

// The hidden name beside `file_name` that a save writes first: the name
// with a unique `tag`, cut so that it stays within `max_length` characters
// of the system.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& file_name,
                                       const std::string& tag, std::size_t max_length);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_FILE_REPLACE_H_
