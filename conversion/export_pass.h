// The Convert command's pass: finishes the level script with the chosen
// background and music and saves it.
#ifndef QUARVEL_CONVERSION_EXPORT_PASS_H_
#define QUARVEL_CONVERSION_EXPORT_PASS_H_

#include <filesystem>
#include <optional>
#include <string_view>

#include "conversion/conversion_error.h"
#include "conversion/conversion_state.h"
#include "conversion/map_scene.h"
#include "conversion/pass_files.h"

namespace quarvel {

inline constexpr std::string_view kMapSavedMessage = "Map Saved";
inline constexpr std::string_view kNoConvertedMapMessage =
    "There is no converted map to save: open a Homeworld map first.";

// Cuts the script body of the last completed Open back to its length,
// appends the trailer, and replaces `destination` with it. An
// empty `destination` appends the trailer only. After an Open that did not
// complete nothing is written and the error says so.
[[nodiscard]] std::optional<ConversionError> RunExportPass(
    platform::FileSystem& files, const ConversionState& state, const SceneChoice& scene,
    const std::filesystem::path& destination);

// The same with a background and a track of the lists.
[[nodiscard]] std::optional<ConversionError> RunExportPass(
    platform::FileSystem& files, const ConversionState& state, std::string_view background,
    std::string_view music, const std::filesystem::path& destination);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_EXPORT_PASS_H_
