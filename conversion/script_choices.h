// The backgrounds and music tracks that a converted map may name: the
// entries of the window's two drop-down lists, in their order.
#ifndef QUARVEL_CONVERSION_SCRIPT_CHOICES_H_
#define QUARVEL_CONVERSION_SCRIPT_CHOICES_H_

#include <algorithm>
#include <array>
#include <string_view>

namespace quarvel {

// "tanis" stands twice, as the window has always listed it.
inline constexpr std::array<std::string_view, 24> kBackgrounds = {
    "black",  "m01",   "m02",       "m03",   "m04",   "m05",   "m06",        "m07",
    "m08",    "m09",   "m10",       "m11",   "m12",   "m13",   "m14",        "m15",
    "planet", "quick", "singlesun", "stars", "tanis", "tanis", "taniswstar", "white"};

inline constexpr std::array<std::string_view, 23> kMusicTracks = {
    "amb_01",        "amb_02",        "amb_03",
    "amb_04",        "amb_05",        "amb_06",
    "amb_07",        "amb_08",        "amb_09",
    "amb_10",        "amb_11",        "amb_12",
    "amb_13",        "amb_14",        "battle_01",
    "battle_04",     "battle_04_alt", "battle_06",
    "battle_keeper", "battle_movers", "battle_planetkillers",
    "battle_sajuuk", "bentus_arrival"};

inline constexpr std::string_view kDefaultBackground = "black";
inline constexpr std::string_view kDefaultMusic = "amb_01";

template <std::size_t N>
bool IsChoice(const std::array<std::string_view, N>& choices, std::string_view name) {
  return std::find(choices.begin(), choices.end(), name) != choices.end();
}

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_SCRIPT_CHOICES_H_
