#include "platform/memory_file_system.h"

#include <algorithm>
#include <array>

namespace quarvel::platform {
namespace {

namespace fs = std::filesystem;

constexpr fs::perms kFilePermissions =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kExternalPermissions =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

// One spelling per file: "map/./a" and "map/a" are one.
fs::path Key(const fs::path& path) {
  // Purely textual, so folders on the way need not exist: "a/../b" becomes "b".
  fs::path key = path.lexically_normal();
  // "map/" normalises with its slash kept and so has no file name; its parent is "map". The root
  // "/" is its own parent and stays as it is.
  if (!key.empty() && !key.has_filename()) key = key.parent_path();
  // The starting folder has the empty path as its key, the same value that parent_path gives for a
  // bare name such as "a".
  return key == "." ? fs::path() : key;
}

std::error_code Errc(std::errc e) { return std::make_error_code(e); }

// Whether `path` lies below the folder `key` ("" being the top).
bool IsBelow(const fs::path& path, const fs::path& key) {
  const auto [in_key, in_path] = std::mismatch(key.begin(), key.end(), path.begin(), path.end());
  return in_key == key.end() && in_path != path.end();
}

// Counts itself among the open files for as long as it lives.
class OpenCount {
 public:
  // The counter is shared, not referenced, so a file that outlives its file system can still lower
  // it.
  explicit OpenCount(std::shared_ptr<int> count) : count_(std::move(count)) { ++*count_; }
  ~OpenCount() { --*count_; }
  OpenCount(const OpenCount&) = delete;
  OpenCount& operator=(const OpenCount&) = delete;

 private:
  std::shared_ptr<int> count_;
};

class MemoryInput : public InputFile {
 public:
  MemoryInput(std::shared_ptr<const std::string> text, std::shared_ptr<int> count)
      : text_(std::move(text)), count_(std::move(count)) {}
  std::size_t Read(char* buffer, std::size_t size, std::error_code&) override {
    // The text can shrink under an open reader, through Resize or a truncating open. Capping the
    // position keeps the subtraction from wrapping: at position 10 in a text cut to 4, it gives 4
    // - 4 = 0, the end of the file.
    const std::size_t got = std::min(size, text_->size() - std::min(pos_, text_->size()));
    std::copy_n(text_->data() + pos_, got, buffer);
    pos_ += got;
    return got;
  }

 private:
  std::shared_ptr<const std::string> text_;
  std::size_t pos_ = 0;
  OpenCount count_;
};

class ExternalInput : public InputFile {
 public:
  ExternalInput(std::shared_ptr<ExternalFile> file, std::shared_ptr<int> count)
      : file_(std::move(file)), count_(std::move(count)) {}
  std::size_t Read(char* buffer, std::size_t size, std::error_code& ec) override {
    const std::size_t got = file_->Read(pos_, std::span<char>(buffer, size), ec);
    if (ec) return 0;
    pos_ += got;
    return got;
  }

 private:
  std::shared_ptr<ExternalFile> file_;
  std::uintmax_t pos_ = 0;
  OpenCount count_;
};

class MemoryOutput : public OutputFile {
 public:
  MemoryOutput(std::shared_ptr<std::string> text, std::shared_ptr<int> count)
      : text_(std::move(text)), count_(std::move(count)) {}
  void Write(const char* data, std::size_t size, std::error_code&) override {
    // Always at the current end of the shared text; there is no write position, so two writers on
    // one file add to it in turn.
    text_->append(data, size);
  }
  void Sync(std::error_code&) override {}
  // The open count drops when the object is destroyed, not here.
  void Close(std::error_code&) override {}

 private:
  std::shared_ptr<std::string> text_;
  OpenCount count_;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem() = default;

bool MemoryFileSystem::IsFolder(const fs::path& key) const {
  // Expects a path already made by Key. The starting folder exists without being in the set.
  return key.empty() || folders_.count(key) != 0;
}

void MemoryFileSystem::AddFolder(const fs::path& path) {
  for (fs::path at = Key(path); !at.empty(); at = at.parent_path()) {
    folders_.insert(at);
    // The root is its own parent, so without this stop an absolute path would loop for ever.
    if (!at.has_parent_path() || at.parent_path() == at) break;
  }
}

void MemoryFileSystem::Add(const fs::path& path, std::string contents) {
  const fs::path key = Key(path);
  AddFolder(key.parent_path());
  // A fresh string replaces any earlier one, so files already open on this path keep the old text.
  files_[key] = {std::make_shared<std::string>(std::move(contents)), kFilePermissions};
}

void MemoryFileSystem::AddExternal(const fs::path& path, std::shared_ptr<ExternalFile> file) {
  const fs::path key = Key(path);
  AddFolder(key.parent_path());
  files_[key] = {std::make_shared<std::string>(), kExternalPermissions, std::move(file)};
}

void MemoryFileSystem::ForEachFile(const std::function<void(const fs::path&)>& visit) const {
  for (const auto& entry : files_) visit(entry.first);
}

std::optional<std::string> MemoryFileSystem::Contents(const fs::path& path) const {
  const auto it = files_.find(Key(path));
  if (it == files_.end()) return std::nullopt;
  const File& file = it->second;
  if (!file.external) return *file.contents;
  std::string text;
  ExternalInput input(file.external, open_files_);
  std::error_code ec;
  std::array<char, 4096> buffer{};
  while (const std::size_t got = input.Read(buffer.data(), buffer.size(), ec)) {
    text.append(buffer.data(), got);
  }
  if (ec) return std::nullopt;
  return text;
}

std::unique_ptr<InputFile> MemoryFileSystem::OpenForReading(const fs::path& path,
                                                            std::error_code& ec) {
  const fs::path key = Key(path);
  const auto it = files_.find(key);
  if (it == files_.end()) {
    ec = IsFolder(key) ? make_error_code(FileErrc::kNotRegularFile)
                       : Errc(std::errc::no_such_file_or_directory);
    return nullptr;
  }
  const File& file = it->second;
  if (file.external) return std::make_unique<ExternalInput>(file.external, open_files_);
  return std::make_unique<MemoryInput>(file.contents, open_files_);
}

std::unique_ptr<OutputFile> MemoryFileSystem::OpenForWriting(const fs::path& path, WriteMode mode,
                                                             std::error_code& ec,
                                                             std::optional<fs::perms> permissions) {
  const fs::path key = Key(path);
  if (key.empty() || IsFolder(key)) {
    ec = Errc(std::errc::is_a_directory);
    return nullptr;
  }
  if (!IsFolder(key.parent_path())) {
    ec = Errc(std::errc::no_such_file_or_directory);
    return nullptr;
  }
  auto it = files_.find(key);
  if (it != files_.end() && mode == WriteMode::kCreateNew) {
    ec = Errc(std::errc::file_exists);
    return nullptr;
  }
  if (it != files_.end() && it->second.external) {
    ec = FileErrc::kReadOnly;
    return nullptr;
  }
  if (it == files_.end()) {
    it = files_
             .emplace(key,
                      File{std::make_shared<std::string>(), permissions.value_or(kFilePermissions)})
             .first;
  }
  if (mode == WriteMode::kTruncate) it->second.contents->clear();
  return std::make_unique<MemoryOutput>(it->second.contents, open_files_);
}

void MemoryFileSystem::Replace(const fs::path& from, const fs::path& to, std::error_code& ec) {
  const fs::path source = Key(from);
  const fs::path target = Key(to);
  const auto it = files_.find(source);
  if (it == files_.end()) {
    ec = Errc(std::errc::no_such_file_or_directory);
    return;
  }
  if (IsFolder(target)) {
    ec = Errc(std::errc::is_a_directory);
    return;
  }
  if (!IsFolder(target.parent_path())) {
    ec = Errc(std::errc::no_such_file_or_directory);
    return;
  }
  if (source == target) return;
  // All checks are done by now, so a failure leaves both files as they were. The string moves
  // along with its permissions: files open on the source follow it to the new name, while those
  // open on the old target keep the replaced text.
  File file = std::move(it->second);
  files_.erase(it);
  files_[target] = std::move(file);
}

std::vector<FolderEntry> MemoryFileSystem::List(const fs::path& folder, std::error_code& ec) {
  const fs::path key = Key(folder);
  if (!IsFolder(key)) {
    ec =
        Errc(files_.count(key) ? std::errc::not_a_directory : std::errc::no_such_file_or_directory);
    return {};
  }
  // Paths compare step by step, so what lies below a folder sorts together,
  // right after it: a folder of a few files is listed without a look at
  // the thousands of others that the page may hold.
  std::vector<FolderEntry> entries;
  for (auto it = files_.upper_bound(key); it != files_.end() && IsBelow(it->first, key); ++it) {
    if (it->first.parent_path() == key) {
      entries.push_back(
          {folder / it->first.filename(), {FileType::kRegular, false, it->second.permissions}});
    }
  }
  for (auto it = folders_.upper_bound(key); it != folders_.end() && IsBelow(*it, key); ++it) {
    if (it->parent_path() == key) entries.push_back({folder / it->filename(), {FileType::kFolder}});
  }
  return entries;
}

FileStatus MemoryFileSystem::Status(const fs::path& path, std::error_code&) {
  const fs::path key = Key(path);
  FileStatus status;
  if (path.empty()) return status;  // names nothing, as on the disk
  if (const auto it = files_.find(key); it != files_.end()) {
    status.type = FileType::kRegular;
    status.permissions = it->second.permissions;
    const File& file = it->second;
    status.size = file.external ? file.external->Size() : file.contents->size();
  } else if (IsFolder(key)) {
    status.type = FileType::kFolder;
    status.permissions = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                         fs::perms::others_read | fs::perms::others_exec;
  }
  return status;
}

void MemoryFileSystem::Remove(const fs::path& path, std::error_code& ec) {
  const fs::path key = Key(path);
  // A path that names nothing is no error, and the starting folder is left alone silently.
  if (files_.erase(key) != 0 || key.empty() || folders_.count(key) == 0) return;
  std::error_code listing;
  // The folder is known to exist here, so this listing cannot fail and its error code is not
  // looked at.
  if (!List(key, listing).empty()) {
    ec = Errc(std::errc::directory_not_empty);
    return;
  }
  folders_.erase(key);
}

void MemoryFileSystem::Resize(const fs::path& path, std::uintmax_t size, std::error_code& ec) {
  const auto it = files_.find(Key(path));
  if (it == files_.end()) {
    ec = Errc(std::errc::no_such_file_or_directory);
    return;
  }
  if (it->second.external) {
    ec = FileErrc::kReadOnly;
    return;
  }
  it->second.contents->resize(static_cast<std::size_t>(size));
}

bool MemoryFileSystem::SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // One lookup is enough, as equal keys lead to the same entry.
  return Status(a, ec).type != FileType::kNone && Key(a) == Key(b);
}

fs::path MemoryFileSystem::ResolveLinks(const fs::path& path, std::error_code& ec) {
  if (Status(path, ec).type == FileType::kNone) {
    ec = Errc(std::errc::no_such_file_or_directory);
    return {};
  }
  return Key(path);
}

bool MemoryFileSystem::MakeFolder(const fs::path& path, std::error_code& ec) {
  const fs::path key = Key(path);
  // A folder already there gives false with no error, so false alone does not mean failure.
  if (IsFolder(key)) return false;
  if (files_.count(key) != 0) {
    ec = Errc(std::errc::file_exists);
    return false;
  }
  // Makes one level only, unlike AddFolder, which also makes the folders above.
  if (!IsFolder(key.parent_path())) {
    ec = Errc(std::errc::no_such_file_or_directory);
    return false;
  }
  folders_.insert(key);
  return true;
}

std::error_code MemoryFileSystem::CheckWritable(const fs::path& path) {
  const auto it = files_.find(Key(path));
  if (it == files_.end()) return Errc(std::errc::no_such_file_or_directory);
  const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  // Read-only means that no write bit is set for anyone: 0444 is refused, 0464 passes.
  if ((it->second.permissions & write) == fs::perms::none) return FileErrc::kReadOnly;
  return {};
}

std::size_t MemoryFileSystem::MaxNameLength(const fs::path&) { return 255; }

}  // namespace quarvel::platform
