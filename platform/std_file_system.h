// The primitives that the standard library does alike on every system,
// for the system's file systems to share.
#ifndef QUARVEL_PLATFORM_STD_FILE_SYSTEM_H_
#define QUARVEL_PLATFORM_STD_FILE_SYSTEM_H_

#include "platform/file_system.h"

namespace quarvel::platform {

class StdFileSystem : public FileSystem {
 public:
  std::vector<FolderEntry> List(const std::filesystem::path& folder, std::error_code& ec) override;
  FileStatus Status(const std::filesystem::path& path, std::error_code& ec) override;
  void Remove(const std::filesystem::path& path, std::error_code& ec) override;
  void Resize(const std::filesystem::path& path, std::uintmax_t size, std::error_code& ec) override;
  bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) override;
  std::filesystem::path ResolveLinks(const std::filesystem::path& path,
                                     std::error_code& ec) override;
  bool MakeFolder(const std::filesystem::path& path, std::error_code& ec) override;
};

}  // namespace quarvel::platform

#endif  // QUARVEL_PLATFORM_STD_FILE_SYSTEM_H_
