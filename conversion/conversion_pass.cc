#include "conversion/conversion_pass.h"

#include <system_error>

#include "conversion/line_io.h"
#include "conversion/map_files.h"
#include "conversion/pass_stages.h"

namespace quarvel {
namespace {

// Every Open starts from a clean map, so nothing of an earlier map leaks in.
void ResetMap(ConversionState& state) {
  state.PlayerCount = 0;
  state.Players.fill(PlayerSlot{});
  state.ZoomMax.reset();
  state.ZoomMin.reset();
  state.UniverseSizeX.reset();
  state.UniverseSizeY.clear();
  state.UniverseSizeZ.reset();
  state.ResourceFileName.reset();
  state.ResourceField1.reset();
  state.ResourceField2.reset();
  state.ResourceField3.reset();
  state.ResourceField6.reset();
  state.ResourceField7.reset();
  state.ResourceField8.reset();
  state.ZoomMaxOrigin = {};
  state.ZoomMinOrigin = {};
  state.InputFiles.clear();
}

void RunStages(ConversionState& state, RandomSource& random,
               const std::filesystem::path& level_file, const std::filesystem::path& working_file,
               std::vector<std::string>& summary) {
  ResetMap(state);
  LevelNotes notes;
  notes.level_file = level_file;
  if (notes.level_file.empty()) Fail("", 0, "no level file was given");

  std::error_code ec;
  std::filesystem::remove(working_file, ec);
  if (ec) Fail(working_file, 0, "cannot delete the old working file: " + ec.message());

  if (std::filesystem::is_directory(level_file, ec)) {
    Fail(notes.level_file, 0, "is a folder, not a level file");
  }
  LineReader level(level_file);
  if (!level.is_open()) {
    const std::error_code& why = level.open_error();
    if (why == std::errc::no_such_file_or_directory)
      Fail(notes.level_file, 0, "level file not found");
    if (why == platform::FileErrc::kNotRegularFile) Fail(notes.level_file, 0, why.message());
    Fail(notes.level_file, 0, "cannot open the level file for reading: " + why.message());
  }
  state.InputFiles.push_back(level_file);
  ScriptWriter script(working_file, ScriptWriter::Mode::kCreate);
  const auto directory = MapDirectoryOf(level_file);
  if (!directory) Fail(notes.level_file, 0, "the level file's path names no folder");
  state.MapDirectory = *directory;

  ScanLevelFile(state, notes, level, script, summary);
  ResourceInput resources = WritePlayerBlocks(state, notes, script);
  WriteResources(state, notes, random, resources, script, summary);
  script.Close();

  state.ScriptBodySize = std::filesystem::file_size(working_file, ec);
  if (ec) Fail(working_file, 0, "cannot read the working file: " + ec.message());
  state.OpenCompleted = true;
}

}  // namespace

void BeginOpen(ConversionState& state, std::vector<std::string>& summary) {
  state.MapOpened = 1;
  state.OpenCompleted = false;
  state.Warnings.clear();
  summary.clear();
}

std::optional<ConversionError> RunConversionPass(ConversionState& state, RandomSource& random,
                                                 const std::filesystem::path& level_file,
                                                 const std::filesystem::path& working_file,
                                                 std::vector<std::string>& summary) {
  BeginOpen(state, summary);
  try {
    RunStages(state, random, level_file, working_file, summary);
  } catch (const ConversionFailure& failure) {
    return failure.error();
  } catch (const std::exception& e) {
    return ConversionError{level_file, 0, e.what()};
  }
  return std::nullopt;
}

}  // namespace quarvel
