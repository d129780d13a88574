// The files of a conversion, with the system's reason for every failure.
// Whoever reads or writes a file is handed a FileSystem: the system's, or
// in tests one in memory or one that fails on purpose.
#ifndef QUARVEL_PLATFORM_FILE_SYSTEM_H_
#define QUARVEL_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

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

// What a path names, through any links.
enum class FileType {
  kNone,  // nothing, or a link to nothing
  kRegular,
  kFolder,
  kOther,  // a device, FIFO or socket
};

struct FileStatus {
  FileType type = FileType::kNone;
  bool link = false;  // the path itself is a symbolic link
  std::filesystem::perms permissions = std::filesystem::perms::none;
  std::uintmax_t size = 0;  // of a regular file
};

// An entry of a folder, with its type as the listing gives it: a
// sub-folder too deep to name whole still shows as a folder.
struct FolderEntry {
  std::filesystem::path path;         // the folder's path / the entry's name
  FileStatus status = {};             // its size is not filled in
  std::error_code error = {};         // the entry's type could not be read
  std::error_code target_error = {};  // what the link names could not be read
};

// The one way to the files, after LevelDB's Env: a few primitives that the
// map-file look-up and the atomic save are written over once. The system's
// and one in memory implement it; tests wrap either to make a step fail.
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

  // The entries of `folder`, in no set order; `ec` when the listing itself
  // fails, part-way or at once.
  virtual std::vector<FolderEntry> List(const std::filesystem::path& folder,
                                        std::error_code& ec) = 0;

  // What `path` is; nothing there is FileType::kNone, not an error.
  virtual FileStatus Status(const std::filesystem::path& path, std::error_code& ec) = 0;

  // The file or empty folder at `path`, if there is one.
  virtual void Remove(const std::filesystem::path& path, std::error_code& ec) = 0;

  // Cuts or grows the regular file `path` to `size` bytes.
  virtual void Resize(const std::filesystem::path& path, std::uintmax_t size,
                      std::error_code& ec) = 0;

  // Whether `a` and `b` are one file, under any spelling or link; false
  // when either is missing.
  virtual bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) = 0;

  // The file that the link `path` leads to, as an absolute path without links.
  virtual std::filesystem::path ResolveLinks(const std::filesystem::path& path,
                                             std::error_code& ec) = 0;

  // Makes the folder `path` in an existing one: false, without an error,
  // when it is there already.
  virtual bool MakeFolder(const std::filesystem::path& path, std::error_code& ec) = 0;

  // Whether the user may write the existing file `path`: FileErrc::kReadOnly
  // for a file marked read-only (on POSIX: no write permission bit at all,
  // which even the superuser respects here), the system's reason when it
  // refuses access, nothing when writing is allowed.
  virtual std::error_code CheckWritable(const std::filesystem::path& path) = 0;

  // The longest file name, in the system's characters, that `folder` allows.
  virtual std::size_t MaxNameLength(const std::filesystem::path& folder) = 0;
};

// Hands every call to `target`: a test overrides the one it makes fail.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}

  std::unique_ptr<InputFile> OpenForReading(const std::filesystem::path& path,
                                            std::error_code& ec) override {
    return target_.OpenForReading(path, ec);
  }
  std::unique_ptr<OutputFile> OpenForWriting(
      const std::filesystem::path& path, WriteMode mode, std::error_code& ec,
      std::optional<std::filesystem::perms> permissions = std::nullopt) override {
    return target_.OpenForWriting(path, mode, ec, permissions);
  }
  void Replace(const std::filesystem::path& from, const std::filesystem::path& to,
               std::error_code& ec) override {
    target_.Replace(from, to, ec);
  }
  std::vector<FolderEntry> List(const std::filesystem::path& folder, std::error_code& ec) override {
    return target_.List(folder, ec);
  }
  FileStatus Status(const std::filesystem::path& path, std::error_code& ec) override {
    return target_.Status(path, ec);
  }
  void Remove(const std::filesystem::path& path, std::error_code& ec) override {
    target_.Remove(path, ec);
  }
  void Resize(const std::filesystem::path& path, std::uintmax_t size,
              std::error_code& ec) override {
    target_.Resize(path, size, ec);
  }
  bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) override {
    return target_.SameFile(a, b);
  }
  std::filesystem::path ResolveLinks(const std::filesystem::path& path,
                                     std::error_code& ec) override {
    return target_.ResolveLinks(path, ec);
  }
  bool MakeFolder(const std::filesystem::path& path, std::error_code& ec) override {
    return target_.MakeFolder(path, ec);
  }
  std::error_code CheckWritable(const std::filesystem::path& path) override {
    return target_.CheckWritable(path);
  }
  std::size_t MaxNameLength(const std::filesystem::path& folder) override {
    return target_.MaxNameLength(folder);
  }

 private:
  FileSystem& target_;
};

// The system's own file system.
FileSystem& SystemFileSystem();

}  // namespace quarvel::platform

template <>
struct std::is_error_code_enum<quarvel::platform::FileErrc> : std::true_type {};

#endif  // QUARVEL_PLATFORM_FILE_SYSTEM_H_
