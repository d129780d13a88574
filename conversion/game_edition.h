// The game a script is written for: Homeworld 2, or its Remastered edition,
// whose lobby takes more players and lacks a background.
#ifndef QUARVEL_CONVERSION_GAME_EDITION_H_
#define QUARVEL_CONVERSION_GAME_EDITION_H_

#include <array>
#include <string_view>

#include "conversion/script_choices.h"

namespace quarvel {

enum class GameEdition { kHomeworld2, kRemastered };

inline constexpr int kMaxPlayers = 6;
inline constexpr int kMaxRemasteredPlayers = 8;

constexpr int MaxPlayers(GameEdition edition) {
  return edition == GameEdition::kRemastered ? kMaxRemasteredPlayers : kMaxPlayers;
}

// Homeworld 2's background that the Remastered edition reportedly cannot show.
inline constexpr std::string_view kBackgroundMissingFromRemastered = "planet";

// The first game's backgrounds, which the Remastered edition carries too.
inline constexpr std::array<std::string_view, 16> kRemasteredOnlyBackgrounds = {
    "ez01", "ez02", "ez03", "ez04", "ez05", "ez06", "ez07", "ez08",
    "ez09", "ez10", "ez11", "ez12", "ez13", "ez14", "ez15", "ez16"};

constexpr bool IsBackgroundOf(GameEdition edition, std::string_view name) {
  if (edition == GameEdition::kHomeworld2) return IsChoice(kBackgrounds, name);
  if (name == kBackgroundMissingFromRemastered) return false;
  return IsChoice(kBackgrounds, name) || IsChoice(kRemasteredOnlyBackgrounds, name);
}

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_GAME_EDITION_H_
