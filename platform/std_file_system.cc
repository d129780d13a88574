#include "platform/std_file_system.h"

namespace quarvel::platform {

namespace fs = std::filesystem;

std::vector<FolderEntry> StdFileSystem::List(const fs::path& folder, std::error_code& ec) {
  std::vector<FolderEntry> entries;
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    FolderEntry& entry = entries.emplace_back();
    entry.path = it->path();
    // The listing's own types where it has them, asking the system only
    // for what they leave open.
    entry.status.link = it->is_symlink(entry.error);
    if (entry.error) continue;
    std::error_code nowhere;  // a link that leads nowhere is no folder
    if (it->is_directory(nowhere)) {
      entry.status.type = FileType::kFolder;
    } else if (it->is_regular_file(entry.target_error)) {
      entry.status.type = FileType::kRegular;
    } else if (!entry.target_error && it->exists(nowhere)) {
      entry.status.type = FileType::kOther;
    }
  }
  return entries;
}

FileStatus StdFileSystem::Status(const fs::path& path, std::error_code& ec) {
  FileStatus status;
  const fs::file_status link = fs::symlink_status(path, ec);
  if (ec == std::errc::no_such_file_or_directory) ec.clear();
  if (ec || !fs::exists(link)) return status;
  status.link = fs::is_symlink(link);
  std::error_code through;
  const fs::file_status target = status.link ? fs::status(path, through) : link;
  if (!fs::exists(target)) return status;  // a link to nothing
  status.type = fs::is_regular_file(target) ? FileType::kRegular
                : fs::is_directory(target)  ? FileType::kFolder
                                            : FileType::kOther;
  status.permissions = target.permissions() & fs::perms::all;
  if (status.type == FileType::kRegular) {
    status.size = fs::file_size(path, through);
    if (through) {
      ec = through;
      status.size = 0;
    }
  }
  return status;
}

void StdFileSystem::Remove(const fs::path& path, std::error_code& ec) { fs::remove(path, ec); }

void StdFileSystem::Resize(const fs::path& path, std::uintmax_t size, std::error_code& ec) {
  fs::resize_file(path, size, ec);
}

bool StdFileSystem::SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

fs::path StdFileSystem::ResolveLinks(const fs::path& path, std::error_code& ec) {
  return fs::canonical(path, ec);
}

bool StdFileSystem::MakeFolder(const fs::path& path, std::error_code& ec) {
  return fs::create_directory(path, ec);
}

}  // namespace quarvel::platform
