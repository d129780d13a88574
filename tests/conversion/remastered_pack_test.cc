// The Remastered edition's pack: the names of its files and its .levels file.
#include "conversion/remastered_pack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace quarvel {
namespace {

// Checks how a map's header and file stem become a pack file name, a lobby description and an
// entry in the .levels text. The names come from PackMapName and then from PackNames, which
// remembers what it has handed out, so the order of calls within a test decides the expected
// numbers. The entries then go to LevelsFileText, whose result is compared byte for byte and,
// where Lua is at hand, loaded by Lua itself.
LevelHeader Header(std::optional<std::string> title, std::optional<std::string> description = {},
                   int players = 2) {
  LevelHeader level;
  level.title = std::move(title);
  level.description = std::move(description);
  // The players stay default-made, since the tests look at their count alone: 7 players give "7p_"
  // and max_players 7.
  level.players.resize(static_cast<std::size_t>(players));
  return level;
}

// A missing title and an empty one both fall back to the stem, and "map" stands in when the stem
// is empty too.
struct MapNameCase {
  std::optional<std::string> title;
  std::string stem;
  std::string name;
};

class RemasteredPackMapNameTest : public ::testing::TestWithParam<MapNameCase> {};

TEST_P(RemasteredPackMapNameTest, KeepsAsciiLettersAndDigitsOnly) {
  EXPECT_EQ(PackMapName(Header(GetParam().title), GetParam().stem), GetParam().name);
}

// Replaced characters are not merged: in "Plazmodeus (2-7)" the blank and the bracket give "__",
// and "-" and ")" give one "_" each. The last case is cut to the length limit.
INSTANTIATE_TEST_SUITE_P(
    Titles, RemasteredPackMapNameTest,
    ::testing::Values(MapNameCase{"Duel in the Rift", "duel2", "Duel_in_the_Rift"},
                      MapNameCase{"Rings of Plazmodeus (2-7)", "x", "Rings_of_Plazmodeus__2_7_"},
                      // One "_" for each letter, however many bytes it takes.
                      MapNameCase{"Sa\"l\xC3\xA9 \\Kas", "x", "Sa_l___Kas"},
                      MapNameCase{"Caf\xE9", "x", "Caf_"},  // a code page's letter
                      MapNameCase{"\xE2\x98\x85", "x", "_"},
                      MapNameCase{std::nullopt, "Death Globe6", "Death_Globe6"},
                      MapNameCase{"", "Gyro6", "Gyro6"}, MapNameCase{std::nullopt, "", "map"},
                      MapNameCase{std::string(100, 'a'), "x",
                                  std::string(kMaxPackMapNameLength, 'a')}));

// The player count is part of the compared name, so "3p_Duel" is free although "2p_Duel" is taken.
// Case must not tell names apart, because Windows by default treats such files as one.
TEST(RemasteredPackNames, ClashesGetANumberWhateverTheLetterCase) {
  PackNames names;
  EXPECT_EQ(names.Take(2, "Duel"), "2p_Duel");
  EXPECT_EQ(names.Take(2, "Duel"), "2p_Duel_2");
  EXPECT_EQ(names.Take(2, "DUEL"), "2p_DUEL_3");
  EXPECT_EQ(names.Take(3, "Duel"), "3p_Duel");
  // A map whose own name looks like a numbered one moves on as well.
  EXPECT_EQ(names.Take(2, "Duel_4"), "2p_Duel_4");
  // The numbers 2 and 3 are used up, and 4 went to the map that brought "Duel_4" as its own name.
  EXPECT_EQ(names.Take(2, "Duel"), "2p_Duel_5");
}

TEST(RemasteredPackEntries, TheLobbyShowsTheDescriptionElseTheTitleElseTheFileName) {
  PackNames names;
  EXPECT_EQ(MakePackEntry(Header("Title", "Info text", 7), "stem", names).description, "Info text");
  EXPECT_EQ(MakePackEntry(Header("Title", ""), "stem", names).description, "Title");
  EXPECT_EQ(MakePackEntry(Header(std::nullopt), "stem", names).description, "stem");
  // Without the blanks and tabs around it, which the lobby would show.
  EXPECT_EQ(MakePackEntry(Header("Title",
                                 " Fan&\x86"
                                 "asia 2v2 or 3v3\t "),
                          "stem", names)
                .description,
            "Fan&\x86"
            "asia 2v2 or 3v3");
  EXPECT_EQ(MakePackEntry(Header(" \tTitle ", " \t"), "stem", names).description, "Title");
  EXPECT_EQ(MakePackEntry(Header("  ", " "), "stem", names).description, "stem");
  const PackEntry entry = MakePackEntry(Header("Title", "x", 7), "stem", names);
  EXPECT_EQ(entry.name, "7p_Title_2");
  EXPECT_EQ(entry.max_players, 7);
}

// The name becomes a folder, a file name and part of a Lua string, so separators, dots, quotes and
// backslashes are refused. The lengths 64 and 65 pin the upper limit.
TEST(RemasteredPackNames, APackIsAPlainAsciiWord) {
  for (const std::string& name :
       std::vector<std::string>{"quarvel_converted", "A", "my_pack_2", std::string(64, 'p')}) {
    EXPECT_TRUE(IsPackName(name)) << name;
  }
  for (const std::string& name :
       std::vector<std::string>{"", "my pack", "a/b", "..", "a.b", "caf\xC3\xA9", "a\\b", "x\"",
                                "a-b", std::string(65, 'p')}) {
    EXPECT_FALSE(IsPackName(name)) << name;
  }
}

TEST(RemasteredPackFiles, ScriptsLieFlatInThePacksFolder) {
  // generic_string gives forward slashes on every platform, so one expected text serves all.
  EXPECT_EQ(PackLevelsFile("p").generic_string(), "LevelData/Multiplayer/p.levels");
  EXPECT_EQ(PackScriptFile("p", "2p_Duel").generic_string(),
            "LevelData/Multiplayer/p/2p_Duel.level");
}

TEST(RemasteredPackLevelsFile, ListsEachMapUnderEveryDeathmatchRule) {
  const std::vector<PackEntry> entries = {{"2p_Duel_in_the_Rift", "Duel in the Rift", 2},
                                          {"8p_Say__hi_", "Say \"hi\" \\ bye", 8}};
  // Backslashes and quotes are escaped for Lua, and this C++ literal escapes them once more: four
  // backslashes here are two in the file and one once Lua has read it.
  EXPECT_EQ(LevelsFileText("quarvel_converted", entries),
            "Root = \"DATA:\\\\LevelData\\\\Multiplayer\\\\quarvel_converted\"\r\n"
            "ExtFilter = \"levels_dm,levels_hw2,levels_dm_hw2,levels_hw1,levels_dm_hw1\"\r\n"
            "Tags = \"dm,hw2,dm_hw2,hw1,dm_hw1\"\r\n"
            "LevelList = {\r\n"
            "  { Tags = \"2p\", Name = \"2p_Duel_in_the_Rift\", Desc = \"Duel in the Rift\", "
            "MaxPlayers = 2, },\r\n"
            "  { Tags = \"8p\", Name = \"8p_Say__hi_\", Desc = \"Say \\\"hi\\\" \\\\ bye\", "
            "MaxPlayers = 8, },\r\n"
            "}\r\n");
}

// Lua reads back what the map wrote, whatever bytes its description holds.
TEST(RemasteredPackLevelsFile, LuaReadsTheEntriesBack) {
  const std::string lua = QUARVEL_LUA;
  if (lua.empty()) GTEST_SKIP() << "no lua5.1 here";
  // The literal is split because \x01 would otherwise take the 9 as a further hex digit. The 9
  // also tests the Lua side, where a short escape \1 before it would read as \19.
  const std::string desc =
      "a\"b\\c\x1B[31m\xE9\x01"
      "9]]--";
  const std::vector<PackEntry> entries = {{"3p_A", desc, 3}, {"7p_B", "", 7}};
  testing::ScratchDir dir;
  testing::WriteFile(dir / "p.levels", LevelsFileText("p", entries));
  // The chunk's globals land in env through setfenv, which Lua dropped after 5.1. The output is
  // opened as binary so that no byte changes on the way.
  testing::WriteFile(dir / "read.lua",
                     "local chunk = assert(loadfile(arg[1]))\n"
                     "local env = {}\n"
                     "setfenv(chunk, env)\n"
                     "chunk()\n"
                     "local out = io.open(arg[2], 'wb')\n"
                     "out:write(env.Root, '\\n', #env.LevelList, '\\n')\n"
                     "for _, e in ipairs(env.LevelList) do\n"
                     "  out:write(e.Tags, '|', e.Name, '|', e.Desc, '|', e.MaxPlayers, '\\n')\n"
                     "end\n");
  const std::string command = "'" + lua + "' '" + (dir / "read.lua").string() + "' '" +
                              (dir / "p.levels").string() + "' '" + (dir / "read.txt").string() +
                              "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The empty description must come back as an empty string, hence the "||" in the last line.
  EXPECT_EQ(testing::ReadFile(dir / "read.txt"),
            "DATA:\\LevelData\\Multiplayer\\p\n2\n3p|3p_A|" + desc + "|3\n7p|7p_B||7\n");
}

}  // namespace
}  // namespace quarvel
