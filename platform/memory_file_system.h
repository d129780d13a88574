// A file system held in memory, after LevelDB's memenv: for the stage
// tests, the whole-pass fuzzer, the command line's job planning and the
// web page, which has no disk of its own. Names are compared exactly, as on
// POSIX; it has no links. Besides its own files it lists external ones,
// known by name and size, whose bytes stay where they are until they are
// read: the page's chosen files, of which a conversion reads only those its
// map names.
#ifndef QUARVEL_PLATFORM_MEMORY_FILE_SYSTEM_H_
#define QUARVEL_PLATFORM_MEMORY_FILE_SYSTEM_H_

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "platform/file_system.h"

namespace quarvel::platform {

// A file whose bytes stay where they are until they are read.
class ExternalFile {
 public:
  virtual ~ExternalFile() = default;
  // Its size in bytes.
  [[nodiscard]] virtual std::uintmax_t Size() const = 0;
  // Up to `into.size()` bytes from `offset` on: how many were read, 0 at
  // the end of the file, or 0 with `ec` set when they cannot be read.
  virtual std::size_t Read(std::uintmax_t offset, std::span<char> into, std::error_code& ec) = 0;
};

class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem();

  // Puts a file at `path`, making the folders above it.
  void Add(const std::filesystem::path& path, std::string contents);
  // Lists `file` at `path`, making the folders above it: its bytes are read
  // from it only as the file is read, each time it is. It may be read,
  // listed, moved and removed but never written or resized: it is
  // read-only, as CheckWritable says.
  void AddExternal(const std::filesystem::path& path, std::shared_ptr<ExternalFile> file);
  // Makes the folder `path` and those above it.
  void AddFolder(const std::filesystem::path& path);
  // The contents of the file at `path`, if there is one (an external file's
  // read whole, if it can be).
  [[nodiscard]] std::optional<std::string> Contents(const std::filesystem::path& path) const;
  // Each file's path, in their order.
  void ForEachFile(const std::function<void(const std::filesystem::path&)>& visit) const;
  // Input and output files opened and not yet closed.
  [[nodiscard]] int open_files() const { return *open_files_; }

  std::unique_ptr<InputFile> OpenForReading(const std::filesystem::path& path,
                                            std::error_code& ec) override;
  std::unique_ptr<OutputFile> OpenForWriting(
      const std::filesystem::path& path, WriteMode mode, std::error_code& ec,
      std::optional<std::filesystem::perms> permissions = std::nullopt) override;
  void Replace(const std::filesystem::path& from, const std::filesystem::path& to,
               std::error_code& ec) override;
  std::vector<FolderEntry> List(const std::filesystem::path& folder, std::error_code& ec) override;
  FileStatus Status(const std::filesystem::path& path, std::error_code& ec) override;
  void Remove(const std::filesystem::path& path, std::error_code& ec) override;
  void Resize(const std::filesystem::path& path, std::uintmax_t size, std::error_code& ec) override;
  bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) override;
  std::filesystem::path ResolveLinks(const std::filesystem::path& path,
                                     std::error_code& ec) override;
  bool MakeFolder(const std::filesystem::path& path, std::error_code& ec) override;
  std::error_code CheckWritable(const std::filesystem::path& path) override;
  std::size_t MaxNameLength(const std::filesystem::path& folder) override;

 private:
  struct File {
    std::shared_ptr<std::string> contents;
    std::filesystem::perms permissions;
    // An external file's bytes come from here; `contents` stays empty.
    std::shared_ptr<ExternalFile> external = {};
  };
  bool IsFolder(const std::filesystem::path& key) const;

  std::map<std::filesystem::path, File> files_;
  std::set<std::filesystem::path> folders_;
  std::shared_ptr<int> open_files_ = std::make_shared<int>(0);
};

}  // namespace quarvel::platform

#endif  // QUARVEL_PLATFORM_MEMORY_FILE_SYSTEM_H_
