#include "conversion/file_replace.h"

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

Target CheckDestination(platform::FileSystem& files, const fs::path& destination) {
  if (!destination.has_filename()) FailSave(destination, "it is a folder, not a file");
  std::error_code ec;
  const platform::FileStatus status = files.Status(destination, ec);
  if (ec) FailSave(destination, ec);
  if (status.type == platform::FileType::kNone) {
    if (!status.link) return {destination, std::nullopt};
    FailSave(destination, "it is a link to a file that does not exist");
  }
  if (status.type == platform::FileType::kFolder)
    FailSave(destination, "it is a folder, not a file");
  if (status.type != platform::FileType::kRegular) FailSave(destination, "not a regular file");

  Target target{destination, status.permissions};
  if (status.link) {
    target.path = files.ResolveLinks(destination, ec);
    if (ec) FailSave(destination, ec);
  }
  if (const std::error_code refused = files.CheckWritable(target.path)) {
    if (refused == std::errc::permission_denied) FailSave(destination, "permission denied");
    FailSave(destination, refused);
  }
  return target;
}

// A writable file in a folder that is not: the message says that the
// folder is what the save needs, as writing the file in place could leave
// it half written.
[[noreturn]] void FailCreate(const fs::path& destination, const fs::path& folder, bool replacing,
                             const std::error_code& ec) {
  if (ec == std::errc::permission_denied || ec == std::errc::read_only_file_system) {
    const std::string name = PathText(folder.empty() ? fs::path(".") : folder);
    FailSave(destination, replacing ? "the folder " + name +
                                          " is not writable, and the save replaces the file "
                                          "through it (a new copy beside it, renamed over it)"
                                    : "the folder " + name + " is not writable");
  }
  FailSave(destination, ec);
}

void CopyInto(platform::FileSystem& files, const fs::path& source, platform::OutputFile& out,
              const fs::path& destination) {
  std::error_code ec;
  auto in = files.OpenForReading(source, ec);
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

Replacement::Replacement(platform::FileSystem& files, const fs::path& destination)
    : files_(files), destination_(destination) {
  const Target target = CheckDestination(files, destination);
  target_ = target.path;
  const fs::path folder = target.path.parent_path();
  const std::size_t max_length = files.MaxNameLength(folder.empty() ? fs::path(".") : folder);

  std::random_device seed;
  std::minstd_rand tags(seed());
  std::error_code ec;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Beside the destination, so that the rename stays on one file system.
    fs::path temporary =
        folder / TemporaryNameFor(target.path.filename(), std::to_string(tags()), max_length);
    ec.clear();
    auto opened =
        files.OpenForWriting(temporary, platform::WriteMode::kCreateNew, ec, target.permissions);
    if (ec == std::errc::file_exists) continue;
    if (!opened) FailCreate(destination, folder, target.permissions.has_value(), ec);
    temporary_ = std::move(temporary);
    remove_on_interrupt_.emplace(temporary_);
    file_ = std::move(opened);
    return;
  }
  FailSave(destination, ec);
}

Replacement::~Replacement() {
  if (committed_) return;
  // Closed first: Windows cannot remove a file that is still open.
  file_.reset();
  std::error_code ignored;
  files_.Remove(temporary_, ignored);
}

void Replacement::Commit() {
  std::error_code ec;
  // A writer that took the file has closed it: opened again only to flush it.
  std::unique_ptr<platform::OutputFile> out = std::move(file_);
  if (!out) {
    out = files_.OpenForWriting(temporary_, platform::WriteMode::kAppend, ec);
    if (!out) FailSave(destination_, ec);
  }
  // On the disk before the rename, so that a power loss leaves the old
  // file or the new one, never an empty one.
  out->Sync(ec);
  if (!ec) out->Close(ec);
  out.reset();
  if (ec) FailSave(destination_, ec);
  files_.Replace(temporary_, target_, ec);
  if (ec) FailSave(destination_, ec);
  committed_ = true;
}

void ReplaceFileWithCopy(platform::FileSystem& files, const fs::path& source,
                         const fs::path& destination) {
  Replacement replacement(files, destination);
  CopyInto(files, source, replacement.file(), destination);
  replacement.Commit();
}

void ReplaceFileWithText(platform::FileSystem& files, std::string_view contents,
                         const fs::path& destination) {
  Replacement replacement(files, destination);
  std::error_code ec;
  replacement.file().Write(contents.data(), contents.size(), ec);
  if (ec) FailSave(destination, ec);
  replacement.Commit();
}

}  // namespace quarvel
