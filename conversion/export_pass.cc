#include "conversion/export_pass.h"

#include <string>

#include "conversion/level_script.h"

namespace quarvel {

std::optional<ConversionError> RunExportPass(platform::FileSystem& files,
                                             const ConversionState& state, const SceneChoice& scene,
                                             const std::filesystem::path& destination) {
  if (!state.open.completed) return ConversionError{"", 0, std::string(kNoConvertedMapMessage)};
  return Attempt(destination, [&] {
    if (!destination.empty()) {
      // By identity, so another spelling, a hard link or a symbolic link of
      // an input file is refused as well.
      for (const std::filesystem::path& input : state.open.input_files) {
        if (files.SameFile(destination, input)) {
          Fail(destination, 0, "the destination is a file of the opened map");
        }
      }
    }
    LineWriter out = AppendToBody(files, state.open.body);
    LevelScript script(out);
    script.WriteTrailer(scene, state.map.level);
    out.Close();
    if (!destination.empty()) SaveBody(files, state.open.body, destination);
  });
}

std::optional<ConversionError> RunExportPass(platform::FileSystem& files,
                                             const ConversionState& state,
                                             std::string_view background, std::string_view music,
                                             const std::filesystem::path& destination) {
  return RunExportPass(files, state, ChosenScene(background, music), destination);
}

}  // namespace quarvel
