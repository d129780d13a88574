#include "cli/run_folders.h"

#include <cstdlib>
#include <random>
#include <system_error>

#include "cli/map_jobs.h"
#include "conversion/conversion_error.h"

namespace quarvel::cli {
namespace {

namespace fs = std::filesystem;
using platform::RemoveOnInterrupt;

// The folder the system offers for temporary files, for a message when it
// cannot be found.
std::string TemporaryFolderText() {
#ifndef _WIN32
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && *tmpdir != '\0') return EscapeControlBytes(tmpdir);
#endif
  return "the temporary folder";
}

}  // namespace

ScratchFolder::~ScratchFolder() {
  working_file_.reset();
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

fs::path ScratchFolder::WorkingFile() {
  if (path_.empty() && error_.empty()) Make();
  if (path_.empty()) Fail({}, 0, error_);
  return path_ / "output.tmp";
}

// On the disk itself: the system's temporary folder, and a folder only the
// user may enter.
void ScratchFolder::Make() {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    error_ = "cannot create a temporary folder in " + TemporaryFolderText() + ": " + ec.message();
    return;
  }
  std::random_device seed;
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    fs::path candidate = base / ("quarvel-" + std::to_string(seed()));
    ec.clear();
    if (fs::create_directory(candidate, ec)) {
      path_ = std::move(candidate);
    } else if (ec && ec != std::errc::file_exists) {
      break;  // a full disk or a folder we may not write: no name helps
    }
  }
  if (path_.empty()) {
    error_ = "cannot create a temporary folder in " + Shown(base) + ": " +
             (ec ? ec.message() : "every name tried is taken");
    return;
  }
  remove_on_interrupt_.emplace(path_, RemoveOnInterrupt::Kind::kFolder);
  working_file_.emplace(path_ / "output.tmp");
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace, ec);
}

ResultFolders::ResultFolders(platform::FileSystem& files, const fs::path& folder) : files_(files) {
  std::vector<fs::path> missing;
  std::error_code ec;
  std::optional<fs::path> under_a_file;  // the first folder on the way that a file stands in
  for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
    const platform::FileStatus status = files_.Status(at, ec);
    if (ec == std::errc::not_a_directory) {
      under_a_file = at;
    } else if (ec || status.type != platform::FileType::kNone) {
      break;
    } else {
      missing.push_back(at);
    }
    if (at == at.parent_path()) break;
  }
  if (under_a_file) {
    failure_ = ConversionError{
        *under_a_file, 0,
        "cannot make the folder: " + std::make_error_code(std::errc::not_a_directory).message()};
    return;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // "." and ".." are left to the system, which resolves them once the
    // folder before them exists, as mkdir -p does.
    if (it->filename() == "." || it->filename() == "..") continue;
    ec.clear();
    if (files_.MakeFolder(*it, ec)) {
      made_.push_back(*it);
      continue;
    }
    if (!ec) continue;  // made meanwhile by someone else
    // Said now, rather than as a save that finds no folder once the whole
    // map is converted. The system calls a link that leads nowhere a file
    // that exists, where nothing seems to be.
    std::string reason = "cannot make the folder: " + ec.message();
    std::error_code ignored;
    if (ec == std::errc::file_exists && files_.Status(*it, ignored).link) {
      reason += " (a symbolic link that leads nowhere)";
    }
    failure_ = ConversionError{*it, 0, std::move(reason)};
    break;
  }
  // The deepest first, so that an interruption removes it before its parent.
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
    remove_on_interrupt_.push_back(
        std::make_unique<RemoveOnInterrupt>(*it, RemoveOnInterrupt::Kind::kFolder));
  }
}

ResultFolders::~ResultFolders() {
  if (kept_) return;
  std::error_code ignored;
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) files_.Remove(*it, ignored);
}

}  // namespace quarvel::cli
