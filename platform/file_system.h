// Reading and writing the files of a conversion, with the system's reason
// for every failure. Tests put a faulty file system in place of the real
// one to make a read or a write fail on purpose.
#ifndef QUARVEL_PLATFORM_FILE_SYSTEM_H_
#define QUARVEL_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace quarvel::platform {

// Reasons of this layer's own, beside the system's error codes.
enum class FileErrc {
  kNotRegularFile = 1,  // a folder, device, FIFO or socket
  kOpenElsewhere,       // another program holds the file open
  kReadOnly,            // the file may be read but not written
  kReplaceDenied,       // Windows refused to replace a file it let us write
};
const std::error_category& FileCategory();
std::error_code make_error_code(FileErrc errc);

// A file open for reading, closed when it ends.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Up to `size` bytes into `buffer`: how many were read, 0 at the end of
  // the file. A failed read sets `ec` and is never taken for the end.
  virtual std::size_t Read(char* buffer, std::size_t size, std::error_code& ec) = 0;
};

// A file open for writing, closed when it ends.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Writes all of `size` bytes, or sets `ec`.
  virtual void Write(const char* data, std::size_t size, std::error_code& ec) = 0;
  // Waits until what was written is on the disk.
  virtual void Sync(std::error_code& ec) = 0;
  // Closes the file; a failure here can still mean lost data.
  virtual void Close(std::error_code& ec) = 0;
};

enum class WriteMode {
  kTruncate,   // create or empty
  kAppend,     // create or add to the end
  kCreateNew,  // create; an existing file is an error (file_exists)
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing regular file, or a link to one, for reading. Anything
  // else is refused with FileErrc::kNotRegularFile, without waiting for a
  // FIFO's writer or a device.
  virtual std::unique_ptr<InputFile> OpenForReading(const std::filesystem::path& path,
                                                    std::error_code& ec) = 0;

  // Opens `path` for writing. A file that it creates gets `permissions`
  // exactly where the system has them, or the system's default.
  virtual std::unique_ptr<OutputFile> OpenForWriting(
      const std::filesystem::path& path, WriteMode mode, std::error_code& ec,
      std::optional<std::filesystem::perms> permissions = std::nullopt) = 0;

  // Puts `from` in the place of `to` in one step, then flushes the folder
  // to disk. When it fails before the step, `to` is as it was.
  virtual void Replace(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::error_code& ec) = 0;
};

// The system's own file system.
FileSystem& SystemFileSystem();

// The file system in use: the system's, unless a test put another in place.
FileSystem& CurrentFileSystem();

// Puts `files` in place of the current file system for as long as it lives.
class UseFileSystem {
 public:
  explicit UseFileSystem(FileSystem& files);
  ~UseFileSystem();
  UseFileSystem(const UseFileSystem&) = delete;
  UseFileSystem& operator=(const UseFileSystem&) = delete;

 private:
  FileSystem* previous_;
};

// Whether the user may write the existing file `path`: FileErrc::kReadOnly
// for a file marked read-only (on POSIX: no write permission bit at all,
// which even the superuser respects here), the system's reason when it
// refuses access, nothing when writing is allowed.
std::error_code CheckWritable(const std::filesystem::path& path);

// The longest file name, in the system's characters, that `folder` allows.
std::size_t MaxNameLength(const std::filesystem::path& folder);

}  // namespace quarvel::platform

template <>
struct std::is_error_code_enum<quarvel::platform::FileErrc> : std::true_type {};

#endif  // QUARVEL_PLATFORM_FILE_SYSTEM_H_
