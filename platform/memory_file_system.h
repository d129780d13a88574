// A file system held in memory, after LevelDB's memenv: for the stage
// tests, the whole-pass fuzzer, the command line's job planning and the
// web page, which has no disk of its own. Names are compared exactly, as on
// POSIX; it has no links.
#ifndef QUARVEL_PLATFORM_MEMORY_FILE_SYSTEM_H_
#define QUARVEL_PLATFORM_MEMORY_FILE_SYSTEM_H_

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/file_system.h"

namespace quarvel::platform {

class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem();

  // Puts a file at `path`, making the folders above it.
  void Add(const std::filesystem::path& path, std::string contents);
  // An empty file at `path`, as Add makes it, for the caller to fill in
  // place; the reference holds until the file is removed or replaced.
  std::string& Put(const std::filesystem::path& path);
  // Makes the folder `path` and those above it.
  void AddFolder(const std::filesystem::path& path);
  // The contents of the file at `path`, if there is one.
  [[nodiscard]] std::optional<std::string> Contents(const std::filesystem::path& path) const;
  // Each file in the order of its path, without a copy.
  void ForEachFile(
      const std::function<void(const std::filesystem::path&, const std::string&)>& visit) const;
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
  };
  bool IsFolder(const std::filesystem::path& key) const;

  std::map<std::filesystem::path, File> files_;
  std::set<std::filesystem::path> folders_;
  std::shared_ptr<int> open_files_ = std::make_shared<int>(0);
};

}  // namespace quarvel::platform

#endif  // QUARVEL_PLATFORM_MEMORY_FILE_SYSTEM_H_
