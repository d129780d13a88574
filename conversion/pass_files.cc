#include "conversion/pass_files.h"

#include <string>
#include <system_error>

#include "conversion/conversion_error.h"
#include "conversion/file_replace.h"
#include "conversion/map_files.h"

namespace quarvel {

namespace fs = std::filesystem;

SystemPassFiles::SystemPassFiles(fs::path working_file) : working_file_(std::move(working_file)) {}

SystemPassFiles::SystemPassFiles(std::function<fs::path()> make_working_file)
    : make_working_file_(std::move(make_working_file)) {}

LineReader SystemPassFiles::OpenLevelFile(const fs::path& level_file) {
  std::error_code why;
  if (fs::is_directory(level_file, why)) Fail(level_file, 0, "is a folder, not a level file");
  auto file = platform::CurrentFileSystem().OpenForReading(level_file, why);
  if (!file) {
    if (why == std::errc::no_such_file_or_directory) Fail(level_file, 0, "level file not found");
    if (why == platform::FileErrc::kNotRegularFile) Fail(level_file, 0, why.message());
    Fail(level_file, 0, "cannot open the level file for reading: " + why.message());
  }
  return LineReader(std::move(file), level_file);
}

std::optional<MapFile> SystemPassFiles::OpenMapFile(const fs::path& folder, std::string_view name,
                                                    std::string_view what,
                                                    const LineContext& named_at) {
  std::optional<fs::path> path = FoundMapFile(LookUpMapFile(folder, name), name, what, named_at);
  if (!path) return std::nullopt;
  std::error_code why;
  auto file = platform::CurrentFileSystem().OpenForReading(*path, why);
  if (!file) {
    Fail(*path, 0,
         why == platform::FileErrc::kNotRegularFile
             ? why.message()
             : "cannot open the " + std::string(what) + " for reading: " + why.message());
  }
  return MapFile{*path, LineReader(std::move(file), *path)};
}

void SystemPassFiles::RemoveWorkingFile() {
  if (working_file_.empty()) return;  // not made yet
  std::error_code ec;
  fs::remove(working_file_, ec);
  if (ec) Fail(working_file_, 0, "cannot delete the old working file: " + ec.message());
}

LineWriter SystemPassFiles::OpenWorkingFile(platform::WriteMode mode) {
  std::error_code ec;
  auto file = platform::CurrentFileSystem().OpenForWriting(working_file_, mode, ec);
  if (!file) Fail(working_file_, 0, "cannot open the file for writing: " + ec.message());
  return LineWriter(std::move(file), working_file_);
}

LineWriter SystemPassFiles::CreateWorkingFile() {
  if (working_file_.empty() && make_working_file_) working_file_ = make_working_file_();
  return OpenWorkingFile(platform::WriteMode::kTruncate);
}

std::uintmax_t SystemPassFiles::WorkingFileSize() {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(working_file_, ec);
  if (ec) Fail(working_file_, 0, "cannot read the working file: " + ec.message());
  return size;
}

LineWriter SystemPassFiles::AppendToWorkingFile(std::uintmax_t size) {
  std::error_code ec;
  const auto now = fs::file_size(working_file_, ec);
  if (ec || now < size) Fail(working_file_, 0, "the working file has changed; open the map again");
  fs::resize_file(working_file_, size, ec);
  if (ec) Fail(working_file_, 0, "cannot cut back the working file: " + ec.message());
  return OpenWorkingFile(platform::WriteMode::kAppend);
}

void SystemPassFiles::SaveWorkingFile(const fs::path& destination) {
  ReplaceFileWithCopy(working_file_, destination);
}

SaveInPlacePassFiles::SaveInPlacePassFiles(fs::path working_file, fs::path destination)
    : SystemPassFiles(std::move(working_file)), destination_(std::move(destination)) {}

SaveInPlacePassFiles::SaveInPlacePassFiles(std::function<fs::path()> make_working_file,
                                           fs::path destination)
    : SystemPassFiles(std::move(make_working_file)), destination_(std::move(destination)) {}

LineWriter SaveInPlacePassFiles::CreateWorkingFile() {
  std::error_code ec;
  if (!beside_ && fs::is_directory(destination_.parent_path(), ec)) {
    try {
      beside_.emplace(destination_);
    } catch (const ConversionFailure&) {
      // Refused: the save says why, at its turn.
      beside_.reset();
    }
    if (beside_) {
      set_working_file(beside_->temporary());
      // A failed write names the file the user asked for.
      return LineWriter(beside_->TakeFile(), destination_);
    }
  }
  return SystemPassFiles::CreateWorkingFile();
}

void SaveInPlacePassFiles::SaveWorkingFile(const fs::path& destination) {
  if (beside_ && destination == destination_) {
    beside_->Commit();
    beside_.reset();
    return;
  }
  SystemPassFiles::SaveWorkingFile(destination);
}

bool SystemPassFiles::SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

}  // namespace quarvel
