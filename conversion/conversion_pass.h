// The Open command's pass: reads a Homeworld map and writes the body of
// the Homeworld 2 level script into the working file.
#ifndef QUARVEL_CONVERSION_CONVERSION_PASS_H_
#define QUARVEL_CONVERSION_CONVERSION_PASS_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "conversion/conversion_error.h"
#include "conversion/conversion_state.h"
#include "conversion/game_edition.h"
#include "conversion/map_listener.h"
#include "conversion/pass_files.h"
#include "conversion/random_source.h"
#include "conversion/resource_pass.h"

namespace quarvel {

// The first steps of every Open, cancelled or not: the last Open's result
// is gone, so nothing is left to save, and the summary is cleared.
void BeginOpen(ConversionState& state, std::vector<std::string>& summary);

// Converts the map whose level file is `level_file`. `summary` is cleared,
// then receives the lines that the window lists. On failure the pass ends
// at once: the lines already written and the summary lines already added
// stay, every file it opened is closed, and the error says where and why.
// `options` choose the threads of the resource file's lines; the script is
// the same for every choice. A `listener` hears of each start point,
// resource and the world bounds as their lines are written, in file order
// whatever the threads; without one nothing of them is kept. `edition`
// sets how many players the map may have and what a player block holds.
[[nodiscard]] std::optional<ConversionError> RunConversionPass(
    PassFiles& files, ConversionState& state, RandomSource& random,
    const std::filesystem::path& level_file, std::vector<std::string>& summary,
    const ResourcePassOptions& options = {}, MapListener* listener = nullptr,
    GameEdition edition = GameEdition::kHomeworld2);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_CONVERSION_PASS_H_
