// The background and music of a script: the lists' choices, or for the
// Remastered edition the first game's that the map names.
#include "conversion/map_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/conversion/memory_map.h"

namespace quarvel {
namespace {

// The level of a one-player map whose level file holds `keys` too.
LevelHeader LevelWith(const std::string& keys) {
  testing::MemoryMap map;
  testing::MemorySession session;
  session.edition = GameEdition::kRemastered;
  const auto error = session.Open(testing::SimpleMap(map, keys));
  EXPECT_EQ(error, std::nullopt) << error->Message();
  return session.state.map.level;
}

struct BackgroundCase {
  std::string keys;
  std::optional<std::string> background;
};

class MapBackgroundTest : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(MapBackgroundTest, IsTheFirstGamesOwnAsTheRemasteredEditionNamesIt) {
  EXPECT_EQ(MapBackground(LevelWith(GetParam().keys)), GetParam().background);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MapBackgroundTest,
    ::testing::Values(BackgroundCase{"Background    ez05,180,\r\n", "ez05"},
                      BackgroundCase{"Background\tEZ16.BTG 0 0\r\n", "ez16"},
                      BackgroundCase{"Background    ez01.btg\r\n", "ez01"},
                      // The last line is the one the game shows.
                      BackgroundCase{"Background ez02\r\nBackground ez07,0,0\r\n", "ez07"},
                      BackgroundCase{"Background ez07\r\nBackground nebula\r\n", std::nullopt},
                      BackgroundCase{"Background    ez17\r\n", std::nullopt},
                      BackgroundCase{"Background    ez4\r\n", std::nullopt},
                      BackgroundCase{"Background    ez05.tga\r\n", std::nullopt},
                      BackgroundCase{"Background    m05\r\n", std::nullopt},
                      BackgroundCase{"background    ez05\r\n", std::nullopt},
                      BackgroundCase{"; Background ez05\r\n", std::nullopt},
                      BackgroundCase{"", std::nullopt}));

struct MusicCase {
  std::string keys;
  std::optional<std::string> music;
};

class MapMusicTest : public ::testing::TestWithParam<MusicCase> {};

TEST_P(MapMusicTest, IsTheFirstGamesTrackOfItsNumber) {
  EXPECT_EQ(MapMusic(LevelWith(GetParam().keys)), GetParam().music);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MapMusicTest,
    ::testing::Values(
        MusicCase{"SongNumber    0\r\n", "Data:sound/music/ambient/A02_mission2and4"},
        MusicCase{"SongNumber    1\r\n", "Data:sound/music/ambient/A04_mission5"},
        MusicCase{"SongNumber    2\r\n", "Data:sound/music/ambient/A05_mission6and12"},
        MusicCase{"SongNumber    3\r\n", "Data:sound/music/ambient/A06_mission7and8"},
        MusicCase{"SongNumber    4\r\n", "Data:sound/music/ambient/A07_mission9"},
        MusicCase{"SongNumber    5\r\n", "Data:sound/music/ambient/A08_mission10"},
        MusicCase{"SongNumber    6\r\n", "Data:sound/music/ambient/A09_mission11and15"},
        MusicCase{"SongNumber    7\r\n", "Data:sound/music/ambient/A11_mission13"},
        MusicCase{"SongNumber    8\r\n", "Data:sound/music/ambient/A12_mission14"},
        MusicCase{"SongNumber    10\r\n", "Data:sound/music/battle/A01_mission1and16"},
        MusicCase{"SongNumber    11\r\n", "Data:sound/music/battle/A03_mission3"},
        MusicCase{"SongNumber    12\r\n", "Data:sound/music/battle/B01_TuranicRaidersLong"},
        MusicCase{"SongNumber    13\r\n", "Data:sound/music/battle/B02_TuranicRaidersShort"},
        MusicCase{"SongNumber    14\r\n", "Data:sound/music/battle/B03_Swarmers"},
        MusicCase{"SongNumber    15\r\n", "Data:sound/music/battle/B04_EvilEmpire"},
        MusicCase{"SongNumber    16\r\n", "Data:sound/music/battle/NISlet01"},
        // The tutorial's, the cut scenes' and silence have no multiplayer track.
        MusicCase{"SongNumber    9\r\n", std::nullopt},
        MusicCase{"SongNumber    17\r\n", std::nullopt},
        MusicCase{"SongNumber    47\r\n", std::nullopt},
        MusicCase{"SongNumber    -1\r\n", std::nullopt},
        MusicCase{"SongNumber    99999999999999999999999\r\n", std::nullopt},
        // "%d": the digits that start the value; a value without leaves the
        // number before; the key is written so, in this letter case.
        MusicCase{"SongNumber    12abc\r\n", "Data:sound/music/battle/B01_TuranicRaidersLong"},
        MusicCase{"SongNumber 3\r\nSongNumber 14\r\n", "Data:sound/music/battle/B03_Swarmers"},
        MusicCase{"SongNumber 3\r\nSongNumber ?\r\n", "Data:sound/music/ambient/A06_mission7and8"},
        MusicCase{"Songnumber 3\r\n", std::nullopt}, MusicCase{"", std::nullopt}));

TEST(RemasteredScene, GivenChoicesHoldOverTheMapsOwn) {
  const LevelHeader level = LevelWith("Background ez05\r\nSongNumber 14\r\n");
  const SceneChoice own = RemasteredScene(level, std::nullopt, std::nullopt);
  EXPECT_EQ(own.background, "ez05");
  EXPECT_EQ(own.music, "Data:sound/music/battle/B03_Swarmers");
  const SceneChoice given = RemasteredScene(level, "m03", "battle_keeper");
  EXPECT_EQ(given.background, "m03");
  EXPECT_EQ(given.music, "Data:sound/music/battle/battle_keeper");
  // A map that names neither gets the lists' defaults, as Homeworld 2's does.
  const SceneChoice none = RemasteredScene(LevelWith(""), std::nullopt, std::nullopt);
  EXPECT_EQ(none.background, "black");
  EXPECT_EQ(none.music, "Data:sound/music/ambient/amb_01");
}

TEST(ChosenScene, ATrackWithoutAFolderHasNoMusicLine) {
  EXPECT_EQ(ChosenScene("black", "bentus_arrival").music, "");
  EXPECT_EQ(ChosenScene("black", "amb_13").music, "Data:sound/music/ambient/amb_13");
}

}  // namespace
}  // namespace quarvel
