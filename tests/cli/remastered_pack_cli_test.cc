// quarvel-convert --remastered: a pack that the Remastered edition's lobby
// lists, its scripts named after the maps' titles.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/converter.h"
#include "tests/support/map_builder.h"
#include "tests/support/program_run.h"
#include "tests/test_support.h"

namespace quarvel::cli {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

// The start of the lines that a Remastered script has beyond a plain one. WithoutRaceNames
// compares it from the first column, so the two leading blanks are part of the match.
constexpr std::string_view kRaceName = "  raceName = \"Hiigaran\",";
// Where a pack keeps its list and its folder of scripts, relative to the output folder.
const fs::path kMaps = fs::path("LevelData") / "Multiplayer";

using testing::Convert;
using testing::RunResult;

// With into, dir becomes the output folder and all the paths are inputs. Without it, only the
// first path is used and dir follows it, as LEVEL_FILE and PACK_DIR do on the command line; the
// vector must then hold at least one path.
Options Pack(const fs::path& dir, std::vector<fs::path> paths, bool into = true) {
  Options options;
  options.background = "black";
  options.music = "amb_01";
  options.remastered = true;
  options.pack = "quarvel_converted";
  if (into) {
    options.into = dir;
    options.paths = std::move(paths);
  } else {
    options.paths = {paths.front(), dir};
  }
  return options;
}

fs::path Example(const std::string& name) {
  return testing::SourceDir() / "examples" / name / (name + ".level");
}

// A map of `players` players in `folder`, its level file `name`.level
// opening with `head`.
fs::path TinyMap(const fs::path& folder, const std::string& name, const std::string& head,
                 int players) {
  // Writes one mission file per player, m0.missphere and up, and a resource file with a single
  // asteroid. The name and head are free, so a test can decide what title the map has, or that it
  // has none.
  testing::MapBuilder map;
  for (int k = 0; k < players; ++k) {
    map.File("m" + std::to_string(k) + ".missphere", "Ships,0,0,0,0,R1,Mothership\r\n");
  }
  map.File("res.missphere", "Asteroid,10,20,30,Cylinder,AsteroidDust.dist,15,8,55\r\n")
      .File(name + ".level",
            head + testing::MothershipSpheres(players) + "smUniverseSizeY    100\r\n")
      .WriteInto(folder);
  return folder / (name + ".level");
}

// Every file under `dir`, by its path there.
std::set<std::string> FilesUnder(const fs::path& dir) {
  std::set<std::string> files;
  // With an error code the iterator does not throw for a missing folder: the loop is skipped and
  // the set is empty. The paths are stored with forward slashes, so the expected names read the
  // same on Windows.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (it->is_regular_file()) files.insert(it->path().lexically_relative(dir).generic_string());
  }
  return files;
}

// Keeps the line ends with their lines, so what remains can be compared byte for byte with a plain
// script.
std::string WithoutRaceNames(const std::string& script) {
  std::string kept;
  std::size_t begin = 0;
  while (begin < script.size()) {
    std::size_t end = script.find("\r\n", begin);
    // Moves past the line end, or to the end of the script when the last line has none. In
    // "a\r\nb" the first line ends at 3 and the second at 4, the size.
    end = end == std::string::npos ? script.size() : end + 2;
    const std::string_view line(script.data() + begin, end - begin);
    if (!line.starts_with(kRaceName)) kept += line;
    begin = end;
  }
  return kept;
}

TEST(RemasteredPackCli, HoldsTheListAndEachScriptWithTheRaceNamesAdded) {
  ScratchDir dir;
  Options pack = Pack(dir / "pack", {testing::SourceDir() / "examples"});
  pack.previews = true;
  const RunResult run = Convert(pack);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const std::string folder = "LevelData/Multiplayer/quarvel_converted/";
  EXPECT_EQ(
      FilesUnder(dir / "pack"),
      (std::set<std::string>{
          "LevelData/Multiplayer/quarvel_converted.levels", folder + "2p_Duel_in_the_Rift.level",
          folder + "2p_Duel_in_the_Rift.svg", folder + "2p_Duel_in_the_Rift_thumb.tga",
          folder + "3p_Triangle.level", folder + "3p_Triangle.svg",
          folder + "3p_Triangle_thumb.tga", folder + "4p_Outpost__2_4_.level",
          folder + "4p_Outpost__2_4_.svg", folder + "4p_Outpost__2_4__thumb.tga"}));
  // Each map's line names its script in the pack.
  EXPECT_NE(
      run.out.find((dir / "pack" / kMaps / "quarvel_converted" / "3p_Triangle.level").string() +
                   ": 3 Starting points found, 4 Asteroids found, 3 Dust clouds found, 2 "
                   "Nebulas found, 0 derelicts placed, 0 left out\n"),
      std::string::npos)
      << run.out;
  const std::string list = ReadFile(dir / "pack" / kMaps / "quarvel_converted.levels");
  EXPECT_NE(list.find("Root = \"DATA:\\\\LevelData\\\\Multiplayer\\\\quarvel_converted\"\r\n"),
            std::string::npos);
  EXPECT_NE(list.find("  { Tags = \"3p\", Name = \"3p_Triangle\", Desc = \"Three players on the "
                      "corners of a triangle\", MaxPlayers = 3, },\r\n"),
            std::string::npos)
      << list;

  // The same maps as plain scripts: one generator sequence, the same order.
  Options plain = pack;
  plain.remastered = false;
  plain.previews = false;
  plain.into = dir / "plain";
  ASSERT_EQ(Convert(plain).status, kExitOk);
  for (const auto& [name, script] : {std::pair{"3p_Triangle", "Triangle/Triangle"},
                                     std::pair{"4p_Outpost__2_4_", "Outpost/Outpost"}}) {
    const std::string remastered =
        ReadFile(dir / "pack" / kMaps / "quarvel_converted" / (std::string(name) + ".level"));
    EXPECT_NE(remastered.find(kRaceName), std::string::npos);
    EXPECT_EQ(WithoutRaceNames(remastered),
              ReadFile(dir / "plain" / (std::string(script) + ".level")));
  }
}

TEST(RemasteredPackCli, OneMapMakesAPackOfOne) {
  ScratchDir dir;
  Options options = Pack(dir / "mod", {Example("Duel")}, false);
  options.pack = "Mine_2";
  options.background = "ez03";
  const RunResult run = Convert(options);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out,
            "2 Starting points found\n5 Asteroids found\n2 Dust clouds found\n1 Nebulas found\n"
            "0 derelicts placed, 0 left out\nSaved as " +
                (kMaps / "Mine_2" / "2p_Duel_in_the_Rift.level").string() + "\n");
  EXPECT_EQ(FilesUnder(dir / "mod"),
            (std::set<std::string>{"LevelData/Multiplayer/Mine_2.levels",
                                   "LevelData/Multiplayer/Mine_2/2p_Duel_in_the_Rift.level",
                                   "LevelData/Multiplayer/Mine_2/2p_Duel_in_the_Rift_thumb.tga"}));
  EXPECT_NE(ReadFile(dir / "mod" / kMaps / "Mine_2" / "2p_Duel_in_the_Rift.level")
                .find("loadBackground (\"ez03\")"),
            std::string::npos);
  EXPECT_NE(ReadFile(dir / "mod" / kMaps / "Mine_2.levels")
                .find("Root = \"DATA:\\\\LevelData\\\\Multiplayer\\\\Mine_2\"\r\n"),
            std::string::npos);
}

// The entry must hold _2 right before a closing quote, because the test derives the first map's
// line by cutting it out.
struct NameCase {
  std::string title_lines;  // the level file's head
  std::string file_stem;
  std::string entry;  // the list's line of the second of two such maps
};

class RemasteredPackCliNameTest : public ::testing::TestWithParam<NameCase> {};

// Two maps with the same title and players: the second is made unique.
TEST_P(RemasteredPackCliNameTest, NamesComeFromTheTitleAndStayUnique) {
  ScratchDir dir;
  // The two maps share their file name as well as their head, so a map without a title, named
  // after its file, meets the same clash.
  TinyMap(dir / "maps" / "a", GetParam().file_stem, GetParam().title_lines, 2);
  TinyMap(dir / "maps" / "b", GetParam().file_stem, GetParam().title_lines, 2);
  const RunResult run = Convert(Pack(dir / "pack", {dir / "maps"}));
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const std::string list = ReadFile(dir / "pack" / kMaps / "quarvel_converted.levels");
  // The closing brace right after the entry shows that it is the last one in the list.
  EXPECT_NE(list.find(GetParam().entry + "\r\n}\r\n"), std::string::npos) << list;
  std::string first = GetParam().entry;
  // Cuts the added _2 to get the first map's line: 2p_Duel__2__2 becomes 2p_Duel__2_. The quote in
  // the search keeps it off the _2 that comes from the title itself.
  first.replace(first.find("_2\""), 2, "");
  EXPECT_NE(list.find(first + "\r\n" + GetParam().entry), std::string::npos) << list;
}

// Characters that cannot stand in a name become underscores: in "Duel (2)" the blank and both
// brackets do, which gives Duel__2_ before the added _2. The accented letter is two bytes but
// makes one underscore. Desc takes the Info line if there is one, with quotes and backslashes
// escaped, or else the title; with neither, the file's name serves for both. The raw strings need
// the delimiter x because )" occurs inside the first one.
INSTANTIATE_TEST_SUITE_P(
    Titles, RemasteredPackCliNameTest,
    ::testing::Values(
        NameCase{
            "[Duel (2)]\r\n", "x",
            R"x(  { Tags = "2p", Name = "2p_Duel__2__2", Desc = "Duel (2)", MaxPlayers = 2, },)x"},
        NameCase{
            "; Info: Say \"hi\" \\ bye\r\n[Caf\xC3\xA9 \"Noir\"]\r\n", "x",
            R"x(  { Tags = "2p", Name = "2p_Caf___Noir__2", Desc = "Say \"hi\" \\ bye", MaxPlayers = 2, },)x"},
        NameCase{
            "; no title here\r\n", "Lone Rock",
            R"x(  { Tags = "2p", Name = "2p_Lone_Rock_2", Desc = "Lone Rock", MaxPlayers = 2, },)x"}));

struct PlayersCase {
  bool remastered;
  int players;
  std::string error;  // after "quarvel-convert: FILE: "; empty when it converts
};

class RemasteredPackCliPlayersTest : public ::testing::TestWithParam<PlayersCase> {};

TEST_P(RemasteredPackCliPlayersTest, UpToEightPlayersWithRemastered) {
  ScratchDir dir;
  const fs::path level = TinyMap(dir / "map", "Many", "[Many]\r\n", GetParam().players);
  Options options = Pack(dir / "pack", {level}, false);
  options.remastered = GetParam().remastered;
  // A plain run writes a single script, so its second path has to be a file name and not the
  // pack's folder.
  if (!options.remastered) options.paths[1] = dir / "out.level";
  const RunResult run = Convert(options);
  if (GetParam().error.empty()) {
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const std::string name = std::to_string(GetParam().players) + "p_Many.level";
    const std::string script = ReadFile(dir / "pack" / kMaps / "quarvel_converted" / name);
    EXPECT_NE(script.find("maxPlayers = " + std::to_string(GetParam().players) + "\r\n"),
              std::string::npos);
    // The checks below are for refused maps only.
    return;
  }
  EXPECT_EQ(run.status, kExitMapFailed);
  // The colon before and the line end after pin the whole message, not just a part of it.
  EXPECT_NE(run.err.find(": " + GetParam().error + "\n"), std::string::npos) << run.err;
  // A case writes to one of these two places at most; checking both serves plain and Remastered
  // runs alike.
  EXPECT_FALSE(fs::exists(dir / "pack"));
  EXPECT_FALSE(fs::exists(dir / "out.level"));
}

// Seven players separate the two editions: refused in a plain run, accepted with --remastered.
// Eight is the highest count accepted, nine the first refused.
INSTANTIATE_TEST_SUITE_P(
    Counts, RemasteredPackCliPlayersTest,
    ::testing::Values(
        PlayersCase{false, 7, "more than six mothership spheres (--remastered takes up to eight)"},
        PlayersCase{true, 7, ""}, PlayersCase{true, 8, ""},
        PlayersCase{true, 9, "more than eight mothership spheres"}));

TEST(RemasteredPackCli, AFailedMapIsLeftOutAndNothingOfItStays) {
  ScratchDir dir;
  TinyMap(dir / "maps" / "good", "good", "[Good]\r\n", 2);
  const fs::path broken = TinyMap(dir / "maps" / "lost", "lost", "[Lost]\r\n", 2);
  fs::remove(broken.parent_path() / "m1.missphere");
  const RunResult run = Convert(Pack(dir / "pack", {dir / "maps"}));
  EXPECT_EQ(run.status, kExitMapFailed);
  EXPECT_NE(run.err.find("mission file not found: m1.missphere"), std::string::npos) << run.err;
  EXPECT_EQ(FilesUnder(dir / "pack"),
            (std::set<std::string>{"LevelData/Multiplayer/quarvel_converted.levels",
                                   "LevelData/Multiplayer/quarvel_converted/2p_Good.level",
                                   "LevelData/Multiplayer/quarvel_converted/2p_Good_thumb.tga"}));
  EXPECT_EQ(ReadFile(dir / "pack" / kMaps / "quarvel_converted.levels").find("Lost"),
            std::string::npos);

  // With no map converted there is no list, and no folder is left behind.
  const RunResult none = Convert(Pack(dir / "none", {broken}, false));
  EXPECT_EQ(none.status, kExitMapFailed);
  EXPECT_FALSE(fs::exists(dir / "none"));
}

TEST(RemasteredPackCli, APackFolderThatIsAFileIsRefused) {
  ScratchDir dir;
  // An ordinary file stands where the pack's folder would have to be made.
  WriteFile(dir / "pack", "mine");
  const RunResult run = Convert(Pack(dir / "pack", {Example("Duel")}, false));
  EXPECT_EQ(run.status, kExitMapFailed);
  EXPECT_NE(run.err.find("the pack's folder is a file, not a folder"), std::string::npos)
      << run.err;
  EXPECT_EQ(ReadFile(dir / "pack"), "mine");
}

// A second run into the same pack lists its own maps; the scripts of the
// first stay, and a note says that the list leaves them out.
TEST(RemasteredPackCli, ScriptsOfAnEarlierRunAreNamedAsUnlisted) {
  ScratchDir dir;
  ASSERT_EQ(Convert(Pack(dir / "pack", {Example("Duel")}, false)).status, kExitOk);
  const RunResult again = Convert(Pack(dir / "pack", {Example("Triangle")}, false));
  // Unlisted scripts do not fail the run: the note goes to standard error and the status stays
  // kExitOk.
  ASSERT_EQ(again.status, kExitOk) << again.err;
  EXPECT_NE(again.err.find("note: 1 script in "), std::string::npos) << again.err;
  EXPECT_NE(again.err.find("left out of the pack's list, which names this run's maps only"),
            std::string::npos);
  const std::string list = ReadFile(dir / "pack" / kMaps / "quarvel_converted.levels");
  EXPECT_NE(list.find("3p_Triangle"), std::string::npos);
  EXPECT_EQ(list.find("2p_Duel"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "pack" / kMaps / "quarvel_converted" / "2p_Duel_in_the_Rift.level"));
  // Converting the same map again replaces its script, with nothing to note.
  const RunResult same = Convert(Pack(dir / "pack", {Example("Triangle")}, false));
  // The script of Duel is still there unlisted, so the check is for Triangle's name and not for an
  // empty standard error.
  EXPECT_EQ(same.err.find("3p_Triangle"), std::string::npos);
}

struct SceneCase {
  bool remastered;
  std::optional<std::string> background, music;  // given on the command line
  std::string background_line, music_line;
  int derelicts;  // addSquadron lines
};

class RemasteredPackCliSceneTest : public ::testing::TestWithParam<SceneCase> {};

// The fixture names ez05, track 12 and four derelicts, one of them without
// a Remastered ship: a pack takes them unless told otherwise; a Homeworld 2
// script stays as it was.
TEST_P(RemasteredPackCliSceneTest, TheMapsOwnUnlessGiven) {
  ScratchDir dir;
  const fs::path level =
      testing::SourceDir() / "tests" / "fixtures" / "remastered_look" / "map.level";
  Options options = Pack(dir / "pack", {level}, false);
  options.background = GetParam().background;
  options.music = GetParam().music;
  fs::path script = dir / "pack" / kMaps / "quarvel_converted" / "2p_Rift_of_Wrecks.level";
  if (!GetParam().remastered) {
    options.remastered = false;
    script = dir / "plain.level";
    options.paths = {level, script};
  }
  const RunResult run = Convert(options);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const std::string text = ReadFile(script);
  EXPECT_NE(text.find("\r\n  loadBackground (\"" + GetParam().background_line + "\")\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\r\n  setDefaultMusic(\"" + GetParam().music_line + "\")\r\n"),
            std::string::npos);
  std::size_t squadrons = 0;
  for (std::size_t at = text.find("addSquadron"); at != std::string::npos;
       at = text.find("addSquadron", at + 1)) {
    ++squadrons;
  }
  EXPECT_EQ(squadrons, static_cast<std::size_t>(GetParam().derelicts));
  EXPECT_EQ(run.out.find("3 derelicts placed, 1 left out (AngelMoon)\n") != std::string::npos,
            GetParam().remastered)
      << run.out;
  EXPECT_EQ(fs::exists(fs::path(script).replace_extension().string() + "_thumb.tga"),
            GetParam().remastered);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, RemasteredPackCliSceneTest,
    ::testing::Values(SceneCase{true, std::nullopt, std::nullopt, "ez05",
                                "Data:sound/music/battle/B01_TuranicRaidersLong", 3},
                      SceneCase{true, "m03", std::nullopt, "m03",
                                "Data:sound/music/battle/B01_TuranicRaidersLong", 3},
                      SceneCase{true, std::nullopt, "amb_02", "ez05",
                                "Data:sound/music/ambient/amb_02", 3},
                      SceneCase{false, std::nullopt, std::nullopt, "black",
                                "Data:sound/music/ambient/amb_01", 0}));

}  // namespace
}  // namespace quarvel::cli
