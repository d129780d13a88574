#include "conversion/file_replace.h"

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "conversion/conversion_error.h"
#include "platform/file_system.h"
#include "platform/interrupt_cleanup.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void FailSave(const fs::path& destination, const std::string& reason) {
  Fail(destination, 0, "cannot save: " + reason);
}

[[noreturn]] void FailSave(const fs::path& destination, const std::error_code& ec) {
  FailSave(destination, ec.message());
}

// Where the saved bytes go, and the mode they keep: the file itself, or
// the file that a link names.
struct Target {
  fs::path path;
  std::optional<fs::perms> permissions;  // of the file being replaced
};

Target CheckDestination(const fs::path& destination) {
  if (!destination.has_filename()) FailSave(destination, "it is a folder, not a file");
  std::error_code ec;
  const fs::file_status link = fs::symlink_status(destination, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) FailSave(destination, ec);
  if (!fs::exists(link)) return {destination, std::nullopt};

  const fs::file_status status = fs::status(destination, ec);
  if (!fs::exists(status)) FailSave(destination, "it is a link to a file that does not exist");
  if (fs::is_directory(status)) FailSave(destination, "it is a folder, not a file");
  if (!fs::is_regular_file(status)) FailSave(destination, "not a regular file");

  Target target{destination, status.permissions() & fs::perms::all};
  if (fs::is_symlink(link)) {
    target.path = fs::canonical(destination, ec);
    if (ec) FailSave(destination, ec);
  }
  if (const std::error_code refused = platform::CheckWritable(target.path)) {
    if (refused == std::errc::permission_denied) FailSave(destination, "permission denied");
    FailSave(destination, refused);
  }
  return target;
}

// The temporary file: removed when the save does not finish, also when the
// program is interrupted meanwhile.
class TemporaryFile {
 public:
  explicit TemporaryFile(fs::path path) : path_(std::move(path)), guard_(path_) {}
  ~TemporaryFile() {
    if (!kept_) {
      std::error_code ignored;
      fs::remove(path_, ignored);
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const fs::path& path() const { return path_; }
  void Keep() { kept_ = true; }

 private:
  fs::path path_;
  platform::RemoveOnInterrupt guard_;
  bool kept_ = false;
};

void CopyInto(const fs::path& source, platform::OutputFile& out, const fs::path& destination) {
  std::error_code ec;
  auto in = platform::CurrentFileSystem().OpenForReading(source, ec);
  if (!in) Fail(source, 0, "cannot read the file: " + ec.message());
  std::vector<char> buffer(1 << 16);
  while (const std::size_t got = in->Read(buffer.data(), buffer.size(), ec)) {
    out.Write(buffer.data(), got, ec);
    if (ec) FailSave(destination, ec);
  }
  if (ec) Fail(source, 0, "cannot read the file: " + ec.message());
}

}  // namespace

fs::path TemporaryNameFor(const fs::path& file_name, const std::string& tag,
                          std::size_t max_length) {
  const fs::path suffix = "." + tag + ".tmp";
  fs::path name = ".";
  name += file_name;
  name += suffix;
  if (name.native().size() <= max_length) return name;
  // Too long to add to: a name of its own, which the tag keeps unique.
  return fs::path(".quarvel") += suffix;
}

namespace {

// Writes the new contents through `fill` beside the destination, then puts
// them in its place.
void ReplaceFile(const fs::path& destination,
                 const std::function<void(platform::OutputFile&)>& fill) {
  const Target target = CheckDestination(destination);
  const fs::path folder = target.path.parent_path();
  const std::size_t max_length = platform::MaxNameLength(folder.empty() ? fs::path(".") : folder);

  std::random_device seed;
  std::minstd_rand tags(seed());
  std::error_code ec;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Beside the destination, so that the rename stays on one file system.
    const fs::path temporary =
        folder / TemporaryNameFor(target.path.filename(), std::to_string(tags()), max_length);
    ec.clear();
    auto opened = platform::CurrentFileSystem().OpenForWriting(
        temporary, platform::WriteMode::kCreateNew, ec, target.permissions);
    if (ec == std::errc::file_exists) continue;
    if (!opened) FailSave(destination, ec);
    TemporaryFile file(temporary);
    // Declared after `file`, so it is closed before a failed save removes the
    // file: Windows cannot remove a file that is still open.
    const auto out = std::move(opened);
    fill(*out);
    // On the disk before the rename, so that a power loss leaves the old
    // file or the new one, never an empty one.
    out->Sync(ec);
    if (!ec) out->Close(ec);
    if (ec) FailSave(destination, ec);
    platform::CurrentFileSystem().Replace(temporary, target.path, ec);
    if (ec) FailSave(destination, ec);
    file.Keep();
    return;
  }
  FailSave(destination, ec);
}

}  // namespace

void ReplaceFileWithCopy(const fs::path& source, const fs::path& destination) {
  ReplaceFile(destination, [&](platform::OutputFile& out) { CopyInto(source, out, destination); });
}

void ReplaceFileWithText(std::string_view contents, const fs::path& destination) {
  ReplaceFile(destination, [&](platform::OutputFile& out) {
    std::error_code ec;
    out.Write(contents.data(), contents.size(), ec);
    if (ec) FailSave(destination, ec);
  });
}

}  // namespace quarvel
