// The folders that a run makes for its results and its working file: made
// when a map needs them, and gone again when it fails or the run is
// interrupted.
#ifndef QUARVEL_CLI_RUN_FOLDERS_H_
#define QUARVEL_CLI_RUN_FOLDERS_H_

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversion/conversion_error.h"
#include "platform/file_system.h"
#include "platform/interrupt_cleanup.h"

namespace quarvel::cli {

// A private folder in the system's temporary folder for the working file,
// removed with everything in it, also when the run is interrupted. Made
// only when a map needs it (a script for standard output, a result that
// cannot be written beside its destination), so that an unusable temporary
// folder fails only those.
class ScratchFolder {
 public:
  ScratchFolder() = default;
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The working file's name inside the folder, made on the first call;
  // throws ConversionFailure when the folder cannot be made.
  std::filesystem::path WorkingFile();

 private:
  void Make();

  std::filesystem::path path_;
  std::string error_;  // why there is no folder, once making it failed
  std::optional<platform::RemoveOnInterrupt> remove_on_interrupt_;
  std::optional<platform::RemoveOnInterrupt> working_file_;
};

// The folders that a result needs, made before its map is read so that the
// result can be written in place. Those made here go again when the map
// fails, and when the run is interrupted (each only when empty).
class ResultFolders {
 public:
  ResultFolders(platform::FileSystem& files, const std::filesystem::path& folder);
  ~ResultFolders();
  ResultFolders(const ResultFolders&) = delete;
  ResultFolders& operator=(const ResultFolders&) = delete;
  void Keep() { kept_ = true; }

  // The folder that could not be made, with the system's reason ("FOLDER:
  // cannot make the folder: Permission denied"), or nothing; those above
  // it that were made go again as for a failed map.
  [[nodiscard]] const std::optional<ConversionError>& failure() const { return failure_; }

 private:
  platform::FileSystem& files_;
  std::optional<ConversionError> failure_;
  std::vector<std::filesystem::path> made_;
  std::vector<std::unique_ptr<platform::RemoveOnInterrupt>> remove_on_interrupt_;
  bool kept_ = false;
};

}  // namespace quarvel::cli

#endif  // QUARVEL_CLI_RUN_FOLDERS_H_
