// The files of a pass held in memory, for the stage tests and the
// whole-pass fuzzer: no folder to make, nothing to clean up, and a count of
// the files left open.
#ifndef QUARVEL_CONVERSION_MEMORY_PASS_FILES_H_
#define QUARVEL_CONVERSION_MEMORY_PASS_FILES_H_

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "conversion/pass_files.h"

namespace quarvel {

// Map file names are looked up as on the disk (backslashes, another letter
// case, names that leave the folder), among the paths of `files`.
class MemoryPassFiles : public PassFiles {
 public:
  MemoryPassFiles();

  // Every file by its path; destinations that a Convert saved land here too.
  std::map<std::filesystem::path, std::string> files;
  // The working file's contents, while it exists.
  std::optional<std::string> working;

  // Input and output files opened and not yet closed.
  int open_files() const { return *open_files_; }

  const std::filesystem::path& working_file() const override { return working_file_; }
  LineReader OpenLevelFile(const std::filesystem::path& level_file) override;
  std::optional<MapFile> OpenMapFile(const std::filesystem::path& folder, std::string_view name,
                                     std::string_view what, const LineContext& named_at) override;
  void RemoveWorkingFile() override;
  LineWriter CreateWorkingFile() override;
  std::uintmax_t WorkingFileSize() override;
  LineWriter AppendToWorkingFile(std::uintmax_t size) override;
  void SaveWorkingFile(const std::filesystem::path& destination) override;
  bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) override;

 private:
  LineReader Reader(const std::filesystem::path& path);
  LineWriter Writer();

  std::filesystem::path working_file_ = "output.tmp";
  std::shared_ptr<int> open_files_ = std::make_shared<int>(0);
};

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_MEMORY_PASS_FILES_H_
