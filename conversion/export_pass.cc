#include "conversion/export_pass.h"

#include <string>
#include <system_error>

#include "conversion/file_replace.h"
#include "conversion/line_io.h"
#include "conversion/pass_stages.h"
#include "conversion/script_text.h"

namespace quarvel {
namespace {

// By identity, so another spelling, a hard link or a symbolic link of an
// input file is refused as well.
void RefuseInputFile(const ConversionState& state, const std::filesystem::path& destination) {
  for (const std::filesystem::path& input : state.InputFiles) {
    std::error_code ec;
    if (std::filesystem::equivalent(destination, input, ec)) {
      Fail(destination, 0, "the destination is a file of the opened map");
    }
  }
}

void AppendTrailer(const ConversionState& state, const std::filesystem::path& working_file,
                   std::string_view background, std::string_view music) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(working_file, ec);
  if (ec || size < state.ScriptBodySize) {
    Fail(working_file, 0, "the working file has changed; open the map again");
  }
  std::filesystem::resize_file(working_file, state.ScriptBodySize, ec);
  if (ec) Fail(working_file, 0, "cannot cut back the working file: " + ec.message());

  ScriptWriter script(working_file, ScriptWriter::Mode::kAppend);
  script.WriteScriptLine("  loadBackground (" + QuoteScriptText(background) + ")");
  const std::string_view prefix = music.substr(0, 3);
  if (prefix == "amb" || prefix == "bat") {
    const std::string folder = prefix == "amb" ? "ambient/" : "battle/";
    script.WriteScriptLine("  setDefaultMusic(" +
                           QuoteScriptText("Data:sound/music/" + folder + std::string(music)) +
                           ")");
  }
  const std::string zoom_min = ScaledLevelValue(state.ZoomMin, "smZoomMin", state.ZoomMinOrigin);
  const std::string zoom_max = ScaledLevelValue(state.ZoomMax, "smZoomMax", state.ZoomMaxOrigin);
  script.WriteScriptLine("  setSensorsManagerCameraDistances(" + zoom_min + ", " + zoom_max + ")");
  script.WriteScriptLine("");
  script.WriteScriptLine("end");
  script.Close();
}

}  // namespace

std::optional<ConversionError> RunExportPass(const ConversionState& state,
                                             const std::filesystem::path& working_file,
                                             std::string_view background, std::string_view music,
                                             const std::filesystem::path& destination) {
  if (state.MapOpened != 1 || !state.OpenCompleted) {
    return ConversionError{"", 0, std::string(kNoConvertedMapMessage)};
  }
  try {
    if (!destination.empty()) RefuseInputFile(state, destination);
    AppendTrailer(state, working_file, background, music);
    if (!destination.empty()) ReplaceFileWithCopy(working_file, destination);
  } catch (const ConversionFailure& failure) {
    return failure.error();
  } catch (const std::exception& e) {
    return ConversionError{destination, 0, e.what()};
  }
  return std::nullopt;
}

}  // namespace quarvel
