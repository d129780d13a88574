#include "conversion/map_scene.h"

#include <array>

#include "conversion/game_record.h"
#include "conversion/script_choices.h"

namespace quarvel {
namespace {

// The first game's level tracks by their number, as the Remastered edition
// names them: its own first-game campaign plays each mission's track so
// (HW-PlayersPatch/File_Share, Source/HWRM_v2.205_HW1Campaign; the numbers
// in the first game's Source/HW1C/music_list.txt). 9, the tutorial's, and
// 17 on, the cut scenes', have no multiplayer file there.
constexpr std::array<std::string_view, 17> kFirstGameTracks = {"ambient/A02_mission2and4",
                                                               "ambient/A04_mission5",
                                                               "ambient/A05_mission6and12",
                                                               "ambient/A06_mission7and8",
                                                               "ambient/A07_mission9",
                                                               "ambient/A08_mission10",
                                                               "ambient/A09_mission11and15",
                                                               "ambient/A11_mission13",
                                                               "ambient/A12_mission14",
                                                               "",
                                                               "battle/A01_mission1and16",
                                                               "battle/A03_mission3",
                                                               "battle/B01_TuranicRaidersLong",
                                                               "battle/B02_TuranicRaidersShort",
                                                               "battle/B03_Swarmers",
                                                               "battle/B04_EvilEmpire",
                                                               "battle/NISlet01"};

constexpr std::string_view kMusicFolder = "Data:sound/music/";

}  // namespace

std::string TrackPath(std::string_view track) {
  const std::string_view prefix = track.substr(0, 3);
  if (prefix != "amb" && prefix != "bat") return {};
  return std::string(kMusicFolder) + (prefix == "amb" ? "ambient/" : "battle/") +
         std::string(track);
}

SceneChoice ChosenScene(std::string_view background, std::string_view track) {
  return {std::string(background), TrackPath(track)};
}

std::optional<std::string> MapBackground(const LevelHeader& level) {
  if (!level.background.text) return std::nullopt;
  // scriptSetBackgroundCB: commas are blanks, and the name is the first word.
  std::string_view value = *level.background.text;
  const std::size_t begin = value.find_first_not_of(" \t,");
  if (begin == std::string_view::npos) return std::nullopt;
  value.remove_prefix(begin);
  std::string_view name = value.substr(0, value.find_first_of(" \t,"));
  if (name.size() > 4 && SameName(name.substr(name.size() - 4), ".btg")) {
    name.remove_suffix(4);
  }
  for (const std::string_view background : kRemasteredOnlyBackgrounds) {
    if (SameName(name, background)) return std::string(background);
  }
  return std::nullopt;
}

std::optional<std::string> MapMusic(const LevelHeader& level) {
  if (!level.song_number || *level.song_number < 0 ||
      *level.song_number >= static_cast<std::int64_t>(kFirstGameTracks.size())) {
    return std::nullopt;
  }
  const std::string_view track = kFirstGameTracks[static_cast<std::size_t>(*level.song_number)];
  if (track.empty()) return std::nullopt;
  return std::string(kMusicFolder) + std::string(track);
}

SceneChoice RemasteredScene(const LevelHeader& level, const std::optional<std::string>& background,
                            const std::optional<std::string>& track) {
  SceneChoice scene = ChosenScene(kDefaultBackground, kDefaultMusic);
  if (background) {
    scene.background = *background;
  } else if (std::optional<std::string> own = MapBackground(level)) {
    scene.background = std::move(*own);
  }
  if (track) {
    scene.music = TrackPath(*track);
  } else if (std::optional<std::string> own = MapMusic(level)) {
    scene.music = std::move(*own);
  }
  return scene;
}

}  // namespace quarvel
