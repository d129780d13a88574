// The background and music that a script's end names: chosen from the
// lists, or, for the Remastered edition, the map's own where it has the
// first game's.
#ifndef QUARVEL_CONVERSION_MAP_SCENE_H_
#define QUARVEL_CONVERSION_MAP_SCENE_H_

#include <optional>
#include <string>
#include <string_view>

#include "conversion/level_header.h"

namespace quarvel {

struct SceneChoice {
  std::string background;  // as loadBackground names it
  std::string music;       // the path setDefaultMusic plays; empty for no music line
};

// The path of a track of the music list: an "amb_" track from the ambient
// folder, a "battle_" one from the battle folder; empty for the others,
// which have no file there.
[[nodiscard]] std::string TrackPath(std::string_view track);

// The scene of a background and a track of the lists.
[[nodiscard]] SceneChoice ChosenScene(std::string_view background, std::string_view track);

// The first game's background that the map's "Background" line names
// ("ez01" to "ez16", in any letter case, with ".btg" or without), as the
// Remastered edition names it; nothing for any other.
[[nodiscard]] std::optional<std::string> MapBackground(const LevelHeader& level);

// The Remastered edition's path of the first game's track that the map's
// "SongNumber" plays, 0 to 8 and 10 to 16; nothing for any other number,
// which no multiplayer level of that edition plays.
[[nodiscard]] std::optional<std::string> MapMusic(const LevelHeader& level);

// The scene of a Remastered script: `background` and `track` where given,
// else the map's own, else the lists' defaults.
[[nodiscard]] SceneChoice RemasteredScene(const LevelHeader& level,
                                          const std::optional<std::string>& background,
                                          const std::optional<std::string>& track);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_MAP_SCENE_H_
