// The level file: descriptions, map-wide keys and mission spheres.
#include "conversion/level_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/conversion/memory_map.h"
#include "tests/conversion/pass_runner.h"
#include "tests/support/map_builder.h"

namespace quarvel {
namespace {

using testing::Between;
using testing::CrLf;
using testing::kBounds;
using testing::kMothership;
using testing::kMothershipAtOrigin;
using testing::kSpheres;
using testing::Lines;
using testing::SimpleMap;
using MapFolder = testing::MemoryMap;
using Session = testing::MemorySession;

TEST(LevelHeaderScan, AnEmptyLevelGivesTheHeadAlone) {
  MapFolder map;
  Session session;
  const auto error = session.Open(map.Level(""));
  ASSERT_TRUE(error.has_value());  // it names no resource file
  // The script and the summary are there although Open failed: the head is written before the
  // missing resource file stops the conversion. With no players the player table is empty, but it
  // still appears.
  EXPECT_EQ(session.Script(), CrLf({"maxPlayers = 0", "", "player = {}", "", ""}));
  EXPECT_EQ(session.summary, std::vector<std::string>{"0 Starting points found"});
}

// `camera` is either the expected arguments or "error:" followed by the whole message. The
// arguments stand in the script's order, minimum first, whatever the order of the lines in the
// map.
struct ValueKeyCase {
  std::string lines;
  std::string camera;  // the camera line's arguments: ZoomMin, ZoomMax
};

class LevelHeaderValueKeyTest : public ::testing::TestWithParam<ValueKeyCase> {};

TEST_P(LevelHeaderValueKeyTest, TakesTheValueAfterTheKey) {
  MapFolder map;
  Session session;
  // Open succeeds for every case, the bad number included: a zoom value is turned into a number
  // only in Convert, which is where that error is expected.
  ASSERT_EQ(session.Open(SimpleMap(map, GetParam().lines)), std::nullopt);
  const auto error = session.Convert("x.level");
  if (GetParam().camera.starts_with("error:")) {
    // The six characters of "error:" are cut off and the rest has to match the message exactly.
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Message(), GetParam().camera.substr(6));
    return;
  }
  ASSERT_EQ(error, std::nullopt);
  EXPECT_EQ(Between(session.Script(), "setSensorsManagerCameraDistances(", ")\r\n"),
            GetParam().camera);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LevelHeaderValueKeyTest,
    ::testing::Values(ValueKeyCase{"", "0, 0"}, ValueKeyCase{"smZoomMax 5000\r\n", "0, 3077"},
                      ValueKeyCase{"smZoomMax   5000  \r\nsmZoomMin 1\r\n", "0.6154, 3077"},
                      ValueKeyCase{"smZoomMax 5000\r\nsmZoomMax 2500\r\n", "0, 1538.5"},
                      ValueKeyCase{"smZoomMax 5000\r\nsmZoomMax\r\nsmZoomMax   \r\n", "0, 3077"},
                      // The game's reader: the key is the first word, exact, and
                      // blanks or tabs stand around the value.
                      ValueKeyCase{" smZoomMax 5000\r\nsmzoommax 9000\r\n", "0, 3077"},
                      ValueKeyCase{"smZoomMaxABC\r\nsmZoomMax=100 ; far\r\n", "0, 61.54"},
                      ValueKeyCase{"smZoomMin\t5\t\r\n", "3.077, 0"},
                      ValueKeyCase{"smZoomMax 5000x\r\n",
                                   "error:map.level:4: smZoomMax is not a number: \"5000x\""}));

// An empty description here means that no levelDesc line is written. A description that is itself
// empty is the two quote characters, and its line must be there.
struct DescriptionCase {
  std::string line;         // of the level file
  std::string description;  // the levelDesc line's string, quoted; empty: no line
};

// gtest finds this by argument-dependent lookup. Without it a failing case would be printed as the
// raw bytes of the struct, which tell the reader nothing about the line.
void PrintTo(const DescriptionCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.line);
}

class LevelHeaderDescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(LevelHeaderDescriptionTest, KeepsTheTextAfterTheColonAndItsBlank) {
  MapFolder map;
  Session session;
  ASSERT_EQ(session.Open(SimpleMap(map, GetParam().line + "\r\n")), std::nullopt);
  const auto lines = Lines(session.Script());
  // The comparison runs from the first line of the script, so with no description "maxPlayers = 1"
  // has to come first and a stray levelDesc line cannot go unseen.
  const std::vector<std::string> expected =
      GetParam().description.empty()
          ? std::vector<std::string>{"maxPlayers = 1"}
          : std::vector<std::string>{"levelDesc = " + GetParam().description, "maxPlayers = 1"};
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + std::ssize(expected)),
            expected);
}

using namespace std::string_literals;

// Lua reads up to three decimal digits after a backslash. Byte 31 before "12" is therefore written
// \031, since \3112 would be read as 311 and then 2, while a tab at the end can stay \9. In the
// C++ literals the pieces are joined with + for a like reason: "\07" would be one octal escape,
// and \x1F would swallow the digits after it. The s suffix keeps the text from ending at its NUL.
INSTANTIATE_TEST_SUITE_P(
    Lines, LevelHeaderDescriptionTest,
    ::testing::Values(
        // The usual blank after the colon is dropped, and only a blank.
        DescriptionCase{"; Info: Two bases", R"("Two bases")"},
        DescriptionCase{"; Info:\tTwo bases", R"("Two bases")"},
        DescriptionCase{"; Info:Two bases", R"("Two bases")"},
        DescriptionCase{"; Info:  Two bases", R"(" Two bases")"},
        DescriptionCase{"; Info:\xC3\x89vasion", "\"\xC3\x89vasion\""},
        DescriptionCase{"; Info:x", R"("x")"}, DescriptionCase{"; Info:", R"("")"},
        DescriptionCase{"; Info: ", R"("")"},
        DescriptionCase{"; Info: say \"hi\" C:\\x", R"("say \"hi\" C:\\x")"},
        // Control bytes and NUL as decimal escapes; three digits before a digit.
        DescriptionCase{"; Info: a\x01z"s, R"("a\1z")"},
        DescriptionCase{"; Info: a\0z"s, R"("a\0z")"},
        DescriptionCase{"; Info: a\0"s + "7", R"("a\0007")"},
        DescriptionCase{"; Info: \x1B]0;owned\x07", R"("\27]0;owned\7")"},
        DescriptionCase{"; Info: \x1F"s + "12\x7F" + "9\t", R"("\03112\1279\9")"},
        // Not the key: no description.
        DescriptionCase{"; info: skipped", ""}, DescriptionCase{" ; Info: skipped", ""}));

// Lua reads every byte of a description back as the map wrote it: each
// control byte and NUL, before a digit, a letter and the end.
TEST(LevelHeaderScan, LuaReadsEveryDescriptionByteBack) {
  // The path of the interpreter, set by the build. It is empty when there is none, and the test is
  // then skipped.
  const std::string lua = QUARVEL_LUA;
  if (lua.empty()) GTEST_SKIP() << "no lua5.1 here";
  std::string text;
  for (int byte = 1; byte < 256; ++byte) {
    // These two would end the comment line in the map, so no description can hold them.
    if (byte == '\r' || byte == '\n') continue;
    // Each byte goes in twice, once before a digit and once before a letter, because its escape
    // may be shorter before the letter.
    text += static_cast<char>(byte);
    text += "7";
    text += static_cast<char>(byte);
    text += "x";
  }
  text += '\0';
  // The length is given because a string built from "\0" alone would be empty. The text now ends
  // in NUL, NUL, "0" and an escape character: NUL before NUL, NUL before a digit, and a control
  // byte at the very end.
  text += std::string("\0", 1) + "0" + '\x1B';
  testing::ScratchDir dir;
  testing::WriteFile(dir / "m0.missphere", kMothership);
  testing::WriteFile(dir / "res.missphere", "");
  testing::WriteFile(dir / "map.level", "; Info: " + text + "\r\n" + kSpheres + kBounds);
  // The session on real files, not the one in memory: the interpreter is another process and has
  // to find the script on the disk.
  testing::Session session;
  ASSERT_EQ(session.Open(dir / "map.level"), std::nullopt);
  ASSERT_EQ(session.Convert(dir / "out.level"), std::nullopt);
  EXPECT_EQ(session.Script().find('\0'), std::string::npos);
  // setfenv, which Lua 5.1 has, gives the script an empty table for its globals, and levelDesc is
  // then read from that table. Code at the top level of the script may therefore call no global
  // function: it would be nil there, and lua would exit with an error. "wb" keeps line ends
  // untouched on the way out.
  testing::WriteFile(dir / "read.lua",
                     "local chunk = assert(loadfile(arg[1]))\n"
                     "local env = {}\n"
                     "setfenv(chunk, env)\n"
                     "chunk()\n"
                     "io.open(arg[2], 'wb'):write(env.levelDesc)\n");
  const std::string command = "'" + lua + "' '" + (dir / "read.lua").string() + "' '" +
                              (dir / "out.level").string() + "' '" + (dir / "read.txt").string() +
                              "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(testing::ReadFile(dir / "read.txt"), text);
}

TEST(LevelHeaderScan, SpherePositionsRoundHalfToEven) {
  MapFolder map;
  Session session;
  map.File("m.missphere", kMothership).File("res.missphere", "");
  ASSERT_EQ(session.Open(map.Level(CrLf({
                "MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?",
                "MissionSphere    0,R1,Mothership,2.5,3.5,-2.5,30000,0,m.missphere,0",
                // Nobody's spheres, whatever their kind: the player number is -1.
                "MissionSphere    -1,R1,Mothership,7.5,0,0,30000,0,m.missphere,0",
                "MissionSphere    -1,R1,Scout,0,0,0,30000,0,m.missphere,0",
                kBounds,
            }))),
            std::nullopt);
  const LevelHeader& level = session.state.map.level;
  ASSERT_EQ(level.players.size(), 1u);
  EXPECT_EQ(level.spheres[level.players[0].spheres[0]].position,
            (std::array<std::int32_t, 3>{2, 4, -2}));
}

struct PlayerCountCase {
  std::string level_file;    // its name, which the game counts players by
  std::vector<int> spheres;  // the player number of each sphere, in file order
  std::vector<int> players;  // the players that start, StartPos0 first
  std::vector<int> missing;  // those left out, each with a warning
};

void PrintTo(const PlayerCountCase& c, std::ostream* os) { *os << c.level_file; }

class LevelHeaderPlayerCountTest : public ::testing::TestWithParam<PlayerCountCase> {};

// The game's map list counts a map's players by the last digit of its name
// (scenpick.c, spTitleListLoad), and each sphere's number names its player
// (scriptSetMissionSphereCB): the start points follow the numbers below the
// count, a number without a sphere is left out, and a sphere at or above
// the count holds no player, though its file's resources are read.
TEST_P(LevelHeaderPlayerCountTest, CountsAndOrdersThePlayersAsTheGame) {
  const PlayerCountCase& c = GetParam();
  MapFolder map;
  Session session;
  std::string level = "; MissionMan\r\n";
  for (std::size_t k = 0; k < c.spheres.size(); ++k) {
    const std::string number = std::to_string(c.spheres[k]);
    // Each file's mothership at 1000 times one more than its player number.
    map.File("s" + std::to_string(k) + ".missphere",
             "Ships," + std::to_string(1000 * (c.spheres[k] + 1)) +
                 ",0,0,0,R1,Mothership,1\r\nResources    Asteroid,1,2,3,a,b,5\r\n");
    level += "MissionSphere    " + number + ",R1,Mothership,0,0,0,30000,0,s" + std::to_string(k) +
             ".missphere,0\r\n";
  }
  ASSERT_EQ(session.Open(map.Level(level + kBounds, c.level_file)), std::nullopt);
  const LevelHeader& header = session.state.map.level;
  std::vector<int> players;
  for (const Player& player : header.players) players.push_back(player.number);
  EXPECT_EQ(players, c.players);
  EXPECT_EQ(header.missing_players, c.missing);
  for (std::size_t k = 0; k < c.players.size(); ++k) {
    EXPECT_EQ(session.state.map.starts[k].position[0], 1000 * (c.players[k] + 1)) << k;
  }
  EXPECT_EQ(session.summary[0], std::to_string(c.players.size()) + " Starting points found");
  EXPECT_EQ(session.summary[1], std::to_string(c.spheres.size()) + " Asteroids found");
  std::vector<std::string> warnings;
  for (const ConversionError& warning : session.state.open.warnings) {
    warnings.push_back(warning.Message());
  }
  std::vector<std::string> expected;
  for (const int number : c.missing) {
    expected.push_back(c.level_file + ": player " + std::to_string(number) +
                       " has no mission sphere and is left out");
  }
  EXPECT_EQ(warnings, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LevelHeaderPlayerCountTest,
    ::testing::Values(PlayerCountCase{"Kadeshi4.level", {1, 0, 2, 3}, {0, 1, 2, 3}, {}},
                      PlayerCountCase{"Clash2.level", {1, 0, 5}, {0, 1}, {}},
                      PlayerCountCase{"teelan4.level", {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3}, {}},
                      PlayerCountCase{
                          "Melee 4 or 8.level", {1, 0, 2, 3}, {0, 1, 2, 3}, {4, 5, 6, 7}},
                      PlayerCountCase{"ION23.level", {1, 0}, {0, 1}, {2}},
                      // No digit, or a 0, which the list takes for none: the
                      // distinct numbers are the count.
                      PlayerCountCase{"map.level", {3, 0, 1, 2}, {0, 1, 2, 3}, {}},
                      PlayerCountCase{"map.level", {0, 2}, {0}, {1}},
                      PlayerCountCase{"Dwarf_Spiral3 (50).level", {1, 0, 2}, {0, 1, 2}, {}}));

// Spheres of one number are one player, whose ships the game makes from
// each of them in file order: the last mothership line of all is the start.
TEST(LevelHeaderPlayers, SpheresOfOneNumberAreOnePlayer) {
  MapFolder map;
  Session session;
  map.File("r1.missphere", "Ships,100,0,0,0,R1,Mothership,1\r\nShips,150,0,0,0,R1,Scout,1\r\n")
      .File("r2.missphere", "Ships,200,0,0,0,R2,Mothership,1\r\n")
      .File("p1.missphere", "Ships,300,0,0,0,R1,Carrier,1\r\n")
      .File("res.missphere", "");
  ASSERT_EQ(session.Open(map.Level(
                CrLf({"; MissionMan", "MissionSphere    0,R1,Mothership,0,0,0,1,0,r1.missphere,0",
                      "MissionSphere    1,R1,Mothership,0,0,0,1,0,p1.missphere,0",
                      "MissionSphere    0,R2,Mothership,0,0,0,1,0,r2.missphere,0",
                      "MissionSphere    -1,?,ResourceSphere,0,0,0,1,0,res.missphere,?", kBounds}),
                "Haven2.level")),
            std::nullopt);
  EXPECT_EQ(session.summary[0], "2 Starting points found");
  EXPECT_EQ(session.state.map.starts[0].position[0], 200);
  EXPECT_EQ(session.state.map.starts[1].position[0], 300);
  EXPECT_TRUE(session.state.open.warnings.empty());
}

// More players than the edition takes fail at the first sphere of the one
// too many, by number.
TEST(LevelHeaderPlayers, TheOneTooManyIsNamedByItsNumber) {
  MapFolder map;
  Session session;
  std::string level;
  for (const int number : {6, 0, 1, 2, 3, 4, 5}) {
    level += "MissionSphere    " + std::to_string(number) +
             ",R1,Mothership,0,0,0,30000,0,m.missphere,0\r\n";
  }
  map.File("m.missphere", kMothership);
  const auto error = session.Open(map.Level(level + kBounds, "Legion7.level"));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "Legion7.level:1: more than six mothership spheres");
}

struct SphereLineCase {
  std::string first_line;  // of the level file: "" or the editor's mark
  std::string sphere;      // the resource sphere's line after its key
  std::string outcome;     // "" when the map converts, else "error:" and the message
};

void PrintTo(const SphereLineCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.first_line + c.sphere);
}

class LevelHeaderSphereLineTest : public ::testing::TestWithParam<SphereLineCase> {};

// scriptSetMissionSphereCB reads a sphere line with "%d %s %s %f %f %f %f
// %f %s" in the editor's maps and without the kind in others: a line is
// read in the layout its third field shows, a sphere's numbers must read,
// and the key alone places nothing.
TEST_P(LevelHeaderSphereLineTest, ReadsTheLineAsTheGame) {
  const SphereLineCase& c = GetParam();
  MapFolder map;
  Session session;
  const std::string asteroid = "Resources    Asteroid,1,2,3,a,b,5\r\n";
  map.File("m0.missphere", kMothership)
      .File("m1.missphere", kMothership + asteroid)
      .File("res.missphere", asteroid);
  const auto error = session.Open(
      map.Level(c.first_line + "MissionSphere    " + c.sphere + "\r\n" +
                "MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0\r\n" + kBounds));
  if (c.outcome.starts_with("error:")) {
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Message(), c.outcome.substr(6));
    return;
  }
  ASSERT_EQ(error, std::nullopt) << error->Message();
  EXPECT_EQ(session.summary[1], "1 Asteroids found");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LevelHeaderSphereLineTest,
    ::testing::Values(
        SphereLineCase{"", "-1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?", ""},
        SphereLineCase{"", "-1,?,0,0,0,10000,0,res.missphere", ""},
        SphereLineCase{"; MissionMan\r\n", "-1,?,0,0,0,10000,0,res.missphere", ""},
        SphereLineCase{"", "-1,  ?,  0.0-5.0,0.0,10000.0,  0.0,  res.missphere", ""},
        // A "?" race, read as 0, before two numbers written together.
        SphereLineCase{"", "-1,?,ResourceSphere,0.0,5.0-3.0,30000.0,0.0,res.missphere,?", ""},
        // The key alone.
        SphereLineCase{"MissionSphere\r\nMissionSphere   ; none\r\n",
                       "-1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?", ""},
        SphereLineCase{"", "-1,?,ResourceSphere,0,0,0,abc,0,res.missphere,?",
                       "error:map.level:1: field 6 is not a number: \"abc\""},
        SphereLineCase{"", "-1,?,0,0,0,10000,abc,res.missphere",
                       "error:map.level:1: field 6 is not a number: \"abc\""},
        SphereLineCase{"", "-1,?,ResourceSphere,x,0,0,30000,0,res.missphere,?",
                       "error:map.level:1: field 3 is not a number: \"x\""},
        SphereLineCase{"", "1.5,?,ResourceSphere,0,0,0,30000,0,res.missphere,?",
                       "error:map.level:1: field 0 is not a whole number: \"1.5\""},
        // A player's sphere in the editor's maps is a placeholder, not
        // used: out of 32 bits is no fault there.
        SphereLineCase{"; MissionMan\r\n", "1,R1,Mothership,3000000000,0,0,30000,0,m1.missphere,0",
                       ""},
        SphereLineCase{"", "1,R1,Mothership,3000000000,0,0,30000,0,m1.missphere,0",
                       "error:map.level:1: field 3 is out of range: \"3000000000\""}));

// A map of `players` players, each with its own mission file.
testing::MapLevel PlayersMap(MapFolder& map, int players) {
  for (int k = 0; k < players; ++k) map.File("m" + std::to_string(k) + ".missphere", kMothership);
  map.File("res.missphere", "Asteroid,10,20,30,Cylinder,AsteroidDust.dist,15,8000,55000\r\n");
  return map.Level("; Info: Many\r\n" + testing::MothershipSpheres(players) + kBounds);
}

// Counts matches anywhere in the text, within a line too. The search goes on one character further
// each time, so overlapping matches count separately.
int CountOf(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// Compares whole lines, so "maxPlayers = 1" does not match "maxPlayers = 10".
int CountLines(const std::string& script, const std::string& line) {
  int count = 0;
  for (const std::string& each : Lines(script)) count += each == line ? 1 : 0;
  return count;
}

struct PlayerLimitCase {
  GameEdition edition;
  int players;
  std::string error;  // empty when the map converts
};

class LevelHeaderPlayerLimitTest : public ::testing::TestWithParam<PlayerLimitCase> {};

// Too many players are refused in Open, before there is anything to save.
TEST_P(LevelHeaderPlayerLimitTest, EachEditionTakesItsLobbysPlayers) {
  MapFolder map;
  Session session;
  session.edition = GetParam().edition;
  const auto error = session.Open(PlayersMap(map, GetParam().players));
  if (!GetParam().error.empty()) {
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Message(), GetParam().error);
    return;
  }
  ASSERT_EQ(error, std::nullopt);
  ASSERT_EQ(session.Convert("out.level"), std::nullopt);
  const std::string script = session.Script();
  const int players = GetParam().players;
  EXPECT_EQ(CountLines(script, "maxPlayers = " + std::to_string(players)), 1);
  // The quote is left open on purpose of matching a prefix: the points' names go on after
  // "StartPos", and there must be one for each player.
  EXPECT_EQ(CountOf(script, "  addPoint(\"StartPos"), players);
  EXPECT_EQ(CountLines(script, "  raceName = \"Hiigaran\","),
            GetParam().edition == GameEdition::kRemastered ? players : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Editions, LevelHeaderPlayerLimitTest,
    ::testing::Values(PlayerLimitCase{GameEdition::kHomeworld2, 6, ""},
                      PlayerLimitCase{GameEdition::kHomeworld2, 7,
                                      "map.level:9: more than six mothership spheres"},
                      PlayerLimitCase{GameEdition::kRemastered, 1, ""},
                      PlayerLimitCase{GameEdition::kRemastered, 7, ""},
                      PlayerLimitCase{GameEdition::kRemastered, 8, ""},
                      PlayerLimitCase{GameEdition::kRemastered, 9,
                                      "map.level:11: more than eight mothership spheres"}));

// The Remastered edition's script is Homeworld 2's with a race name beside
// each race number, so that one file serves both games.
TEST(LevelHeaderScan, TheRemasteredScriptAddsOnlyTheRaceNames) {
  // Homeworld 2's script goes to index 0 and the Remastered one to index 1. Each comes from a map
  // and a session of its own, so nothing carries over between the editions.
  std::array<std::string, 2> scripts;
  for (const GameEdition edition : {GameEdition::kHomeworld2, GameEdition::kRemastered}) {
    MapFolder map;
    Session session;
    session.edition = edition;
    ASSERT_EQ(session.Open(PlayersMap(map, 3)), std::nullopt);
    ASSERT_EQ(session.Convert("out.level"), std::nullopt);
    scripts[edition == GameEdition::kRemastered ? 1 : 0] = session.Script();
  }
  std::vector<std::string> remastered = Lines(scripts[1]);
  const auto race_name =
      std::find(remastered.begin(), remastered.end(), "  raceName = \"Hiigaran\",");
  ASSERT_NE(race_name, remastered.end());
  // The erase below drops every race name and with it the place where it stood, so the place is
  // checked first, at the first player.
  EXPECT_EQ(*std::next(race_name), "  raceID = 1,");
  std::erase(remastered, "  raceName = \"Hiigaran\",");
  EXPECT_EQ(remastered, Lines(scripts[0]));
}

// The header of a level file that holds `text`, read by the stage alone.
LevelHeader HeaderOf(const std::string& text) {
  // No session is involved, so the text need not be a complete map. The description test at the
  // end names no sphere at all, and Open would refuse that for want of a resource file.
  platform::MemoryFileSystem files;
  files.Add("map.level", text);
  std::error_code ec;
  LineReader reader(files.OpenForReading("map.level", ec), "map.level");
  return ReadLevelHeader(
      reader, [](std::string_view) {}, GameEdition::kHomeworld2);
}

// nullopt means that the level has no title, which is not the same as an empty one.
struct TitleCase {
  std::string lines;
  std::optional<std::string> title;
};

class LevelHeaderTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(LevelHeaderTitleTest, TakesTheFirstBracketLine) {
  EXPECT_EQ(HeaderOf(std::string(testing::kSpheres) + GetParam().lines).title, GetParam().title);
}

// The text runs to the last closing bracket, so "[a [b] c]" keeps its inner pair, and to the end
// of the line when there is none. Blanks on either side are dropped. Brackets with only blanks
// inside are passed over, and the next bracket line gives the title.
INSTANTIATE_TEST_SUITE_P(
    Lines, LevelHeaderTitleTest,
    ::testing::Values(TitleCase{"", std::nullopt},
                      TitleCase{"[Rings of Plazmodeus (2-7)]\r\n", "Rings of Plazmodeus (2-7)"},
                      TitleCase{"  [ Spaced ]  \r\n[Second]\r\n", "Spaced"},
                      TitleCase{"[No end\r\n", "No end"}, TitleCase{"[a [b] c]\r\n", "a [b] c"},
                      TitleCase{"[  ]\r\n[Later]\r\n", "Later"},
                      TitleCase{"; [commented]\r\n", std::nullopt}));

TEST(LevelHeaderScan, KeepsTheLastDescriptionForTheLobby) {
  // The opposite of the title, where the first line wins: a later description replaces the earlier
  // one.
  EXPECT_EQ(HeaderOf("; Info: first\r\n; Info: last one\r\n").description, "last one");
}

}  // namespace
}  // namespace quarvel
