#include "conversion/pass_files.h"

#include <string>
#include <system_error>

#include "conversion/conversion_error.h"
#include "conversion/map_files.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;

LineWriter OpenForWriting(platform::FileSystem& files, const fs::path& path,
                          platform::WriteMode mode) {
  std::error_code ec;
  auto file = files.OpenForWriting(path, mode, ec);
  if (!file) Fail(path, 0, "cannot open the file for writing: " + ec.message());
  return LineWriter(std::move(file), path);
}

}  // namespace

PassFiles::PassFiles(platform::FileSystem& files, WorkingFile working)
    : files_(files), working_(std::move(working)) {}

LineReader PassFiles::OpenLevelFile(const fs::path& level_file) {
  std::error_code why;
  // A Status error is dropped here: `why` is cleared below and the open that follows gives the
  // reason.
  if (files_.Status(level_file, why).type == platform::FileType::kFolder) {
    Fail(level_file, 0, "is a folder, not a level file");
  }
  why.clear();
  auto file = files_.OpenForReading(level_file, why);
  if (!file) {
    if (why == std::errc::no_such_file_or_directory) Fail(level_file, 0, "level file not found");
    if (why == platform::FileErrc::kNotRegularFile) Fail(level_file, 0, why.message());
    Fail(level_file, 0, "cannot open the level file for reading: " + why.message());
  }
  return LineReader(std::move(file), level_file);
}

std::optional<MapFile> PassFiles::OpenMapFile(const fs::path& folder, std::string_view name,
                                              std::string_view what, const LineContext& named_at) {
  std::optional<fs::path> path = FindMapFile(folder, name, what, named_at);
  if (!path) return std::nullopt;
  return OpenFoundFile(*path, what);
}

std::optional<fs::path> PassFiles::FindMapFile(const fs::path& folder, std::string_view name,
                                               std::string_view what, const LineContext& named_at) {
  return FoundMapFile(LookUpMapFile(files_, folder, name), name, what, named_at);
}

MapFile PassFiles::OpenFoundFile(const fs::path& path, std::string_view what) {
  std::error_code why;
  auto file = files_.OpenForReading(path, why);
  if (!file) {
    Fail(path, 0,
         why == platform::FileErrc::kNotRegularFile
             ? why.message()
             : "cannot open the " + std::string(what) + " for reading: " + why.message());
  }
  return MapFile{path, LineReader(std::move(file), path)};
}

void PassFiles::RemoveWorkingFile() {
  // Lets go of the Replacement even when there is no path to delete, so that the next
  // CreateWorkingFile can set up a new one.
  beside_.reset();
  if (working_.path.empty()) return;  // not made yet
  std::error_code ec;
  files_.Remove(working_.path, ec);
  if (ec) Fail(working_.path, 0, "cannot delete the old working file: " + ec.message());
}

LineWriter PassFiles::CreateWorkingFile() {
  std::error_code ec;
  const fs::path& destination = working_.beside;
  // While a Replacement is held this block is skipped, and a second call truncates working_.path,
  // which is then the temporary file.
  if (!destination.empty() && !beside_ &&
      files_.Status(destination.parent_path(), ec).type == platform::FileType::kFolder) {
    try {
      beside_ = std::make_shared<Replacement>(files_, destination);
    } catch (const ConversionFailure&) {
      // Refused: the save says why, at its turn.
      beside_.reset();
    }
    if (beside_) {
      working_.path = beside_->temporary();
      // A failed write names the file the user asked for.
      return LineWriter(beside_->TakeFile(), destination);
    }
  }
  // The made path is kept, so `make` is not called again on a later pass.
  if (working_.path.empty() && working_.make) working_.path = working_.make();
  return OpenForWriting(files_, working_.path, platform::WriteMode::kTruncate);
}

ScriptBody PassFiles::TakeBody() {
  std::error_code ec;
  const platform::FileStatus status = files_.Status(working_.path, ec);
  if (ec || status.type != platform::FileType::kRegular) {
    Fail(working_.path, 0,
         "cannot read the working file: " +
             (ec ? ec.message()
                 : std::make_error_code(std::errc::no_such_file_or_directory).message()));
  }
  // The move leaves this object without the Replacement. `destination` is filled only beside one,
  // so an empty one means that the save copies.
  ScriptBody body{working_.path, status.size, {}, std::move(beside_)};
  if (body.beside) body.destination = working_.beside;
  return body;
}

LineWriter AppendToBody(platform::FileSystem& files, const ScriptBody& body) {
  std::error_code ec;
  const platform::FileStatus status = files.Status(body.file, ec);
  // A longer file is accepted: a body of 5000 bytes that gained a 200-byte trailer is cut from
  // 5200 back to 5000, while one of 4900 is refused.
  if (ec || status.type != platform::FileType::kRegular || status.size < body.size) {
    Fail(body.file, 0, "the working file has changed; open the map again");
  }
  files.Resize(body.file, body.size, ec);
  if (ec) Fail(body.file, 0, "cannot cut back the working file: " + ec.message());
  return OpenForWriting(files, body.file, platform::WriteMode::kAppend);
}

void SaveBody(platform::FileSystem& files, const ScriptBody& body, const fs::path& destination) {
  // Paths are compared as written, so another spelling of the same destination takes the copy
  // below.
  if (body.beside && destination == body.destination) {
    body.beside->Commit();
    return;
  }
  ReplaceFileWithCopy(files, body.file, destination);
}

}  // namespace quarvel
