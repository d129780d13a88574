// File names that a map's level file gives: out of the map's folder, in
// two letter cases at once, or full of terminal control bytes.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "conversion/map_files.h"
#include "tests/conversion/memory_map.h"
#include "tests/conversion/pass_runner.h"
#include "tests/support/map_builder.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using testing::CrLf;
using testing::ScratchDir;
using testing::Session;
using testing::WriteFile;

// A map in map/ whose level file names `mission` and `resources`; a
// secret file sits beside the map's folder.
testing::MapBuilder NamedMap(const std::string& mission, const std::string& resources) {
  testing::MapBuilder map;
  map.File("map/m0.missphere", CrLf({"Ships,10,0,0,0,R1,Mothership,1"}))
      .File("map/res.missphere", "")
      .File("secret.missphere", CrLf({"Ships,10,0,0,0,R1,Mothership,1"}))
      .Level(CrLf({"MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0," + resources + ",?",
                   "MissionSphere    0,R1,Mothership,100,0,0,30000,0," + mission + ",0",
                   "smUniverseSizeY 1"}),
             "map/map.level");
  return map;
}

struct OutsideCase {
  std::string mission;
  std::string resources;
  std::string message;
};

class HostileNamesOutsideTest : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(HostileNamesOutsideTest, IsRefused) {
  const testing::MapBuilder map = NamedMap(GetParam().mission, GetParam().resources);
  Session session;
  const auto error = session.Open(map.level());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Names, HostileNamesOutsideTest,
    ::testing::Values(
        OutsideCase{"..\\secret.missphere", "res.missphere",
                    "map.level:2: mission file name leaves the map's folder: ..\\secret.missphere"},
        OutsideCase{"players\\..\\..\\secret.missphere", "res.missphere",
                    "map.level:2: mission file name leaves the map's folder: "
                    "players\\..\\..\\secret.missphere"},
        OutsideCase{"../secret.missphere", "res.missphere",
                    "map.level:2: mission file name leaves the map's folder: ../secret.missphere"},
        OutsideCase{
            "...\\secret.missphere", "res.missphere",
            "map.level:2: mission file name leaves the map's folder: ...\\secret.missphere"},
        OutsideCase{"\\etc\\passwd", "res.missphere",
                    "map.level:2: mission file name leaves the map's folder: \\etc\\passwd"},
        OutsideCase{"/etc/passwd", "res.missphere",
                    "map.level:2: mission file name leaves the map's folder: /etc/passwd"},
        OutsideCase{"C:\\Windows\\win.ini", "res.missphere",
                    "map.level:2: mission file name leaves the map's folder: C:\\Windows\\win.ini"},
        OutsideCase{"m0.missphere", "..\\secret.missphere",
                    "map.level:1: resource file name leaves the map's folder: "
                    "..\\secret.missphere"},
        // Back in through the folder's own name is still out first.
        OutsideCase{"..\\map\\m0.missphere", "res.missphere",
                    "map.level:2: mission file name leaves the map's folder: "
                    "..\\map\\m0.missphere"},
        OutsideCase{"Missions\\..\\..\\secret.missphere", "res.missphere",
                    "map.level:2: mission file name leaves the map's folder: "
                    "Missions\\..\\..\\secret.missphere"}));

class HostileNamesInsideTest : public ::testing::TestWithParam<std::string> {};

// A ".." that stays in the map's folder takes back the step before it, as
// Windows reads the name; the decoys beside the folder have no mothership,
// so a conversion that read one would fail.
TEST_P(HostileNamesInsideTest, FindsTheFileItNames) {
  const testing::MapBuilder map = NamedMap(GetParam(), "res.missphere");
  WriteFile(map / "map" / "Missions" / "Mothership_0.missphere",
            CrLf({"Ships,10,0,0,0,R1,Mothership,1"}));
  WriteFile(map / "secret.missphere", "; no ships\r\n");
  WriteFile(map / "Mothership_0.missphere", "; no ships\r\n");
  Session session;
  const auto error = session.Open(map.level());
  EXPECT_EQ(error, std::nullopt) << error->Message();

  // The web page's files, in memory, read the name the same way.
  testing::MemoryMap memory;
  memory.File("Missions/Mothership_0.missphere", CrLf({"Ships,10,0,0,0,R1,Mothership,1"}))
      .File("m0.missphere", CrLf({"Ships,10,0,0,0,R1,Mothership,1"}))
      .File("res.missphere", "");
  testing::MemorySession in_memory;
  const auto memory_error = in_memory.Open(memory.Level(testing::ReadFile(map.level())));
  EXPECT_EQ(memory_error, std::nullopt) << memory_error->Message();
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNamesInsideTest,
                         ::testing::Values("Missions\\..\\Missions\\Mothership_0.missphere",
                                           "Missions/../Missions/Mothership_0.missphere",
                                           "missions\\..\\MISSIONS\\mothership_0.missphere",
                                           ".\\Missions\\.\\..\\m0.missphere",
                                           "Missions\\..\\m0.missphere",
                                           // Steps taken back need not exist.
                                           "none\\deeper\\..\\..\\m0.missphere",
                                           ".\\m0.missphere"));

#ifndef _WIN32
// By the name alone: a ".." after a folder that links out of the map comes
// back to the map's folder, not to the parent of the link's target.
TEST(HostileNamesInside, AStepBackAfterALinkStaysInTheMap) {
  const testing::MapBuilder map = NamedMap("outward\\..\\m0.missphere", "res.missphere");
  WriteFile(map / "elsewhere" / "deep" / "x", "");
  WriteFile(map / "elsewhere" / "m0.missphere", "; no ships\r\n");
  fs::create_directory_symlink(map / "elsewhere" / "deep", map / "map" / "outward");
  Session session;
  const auto error = session.Open(map.level());
  EXPECT_EQ(error, std::nullopt) << error->Message();
}

struct LinkCase {
  std::string name;
  std::string mission;    // the name the level file gives
  std::string resources;  // the same for the resource file
  std::string link;       // the link made in the map's folder, by its name there
  std::string target;     // what it leads to, from the scratch folder's top
  std::string message;    // empty when the map converts
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class HostileNamesLinkTest : public ::testing::TestWithParam<LinkCase> {};

// A link is a name the map's author chose: one that leads out of the map's
// folder reads whatever it names, which the map's messages would then show.
TEST_P(HostileNamesLinkTest, OnlyLinksThatStayInTheMapAreRead) {
  const testing::MapBuilder map = NamedMap(GetParam().mission, GetParam().resources);
  WriteFile(map / "map" / "inner" / "m0.missphere", CrLf({"Ships,10,0,0,0,R1,Mothership,1"}));
  WriteFile(map / "outer" / "m0.missphere", CrLf({"Ships,10,0,0,0,R1,Mothership,1"}));
  fs::create_symlink(map / GetParam().target, map / "map" / GetParam().link);
  Session session;
  const auto error = session.Open(map.level());
  if (GetParam().message.empty()) {
    EXPECT_EQ(error, std::nullopt) << error->Message();
  } else {
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Message(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, HostileNamesLinkTest,
    ::testing::Values(
        LinkCase{"FileOutOfTheMap", "Mothership_0.missphere", "res.missphere",
                 "Mothership_0.missphere", "secret.missphere",
                 "map.level:2: mission file name leaves the map's folder: Mothership_0.missphere"},
        LinkCase{"ResourceFileOutOfTheMap", "m0.missphere", "r.missphere", "r.missphere",
                 "secret.missphere",
                 "map.level:1: resource file name leaves the map's folder: r.missphere"},
        LinkCase{"FolderOutOfTheMap", "Missions\\m0.missphere", "res.missphere", "Missions",
                 "outer",
                 "map.level:2: mission file name leaves the map's folder: Missions\\m0.missphere"},
        // Found by another letter case, as the look-up takes a name.
        LinkCase{"FolderOutOfTheMapInAnotherCase", "MISSIONS\\m0.missphere", "res.missphere",
                 "Missions", "outer",
                 "map.level:2: mission file name leaves the map's folder: "
                 "MISSIONS\\m0.missphere"},
        LinkCase{"FileInsideTheMap", "Mothership_0.missphere", "res.missphere",
                 "Mothership_0.missphere", "map/m0.missphere", ""},
        LinkCase{"FolderInsideTheMap", "Missions\\m0.missphere", "res.missphere", "Missions",
                 "map/inner", ""}),
    [](const auto& test) { return test.param.name; });
#endif

#ifndef _WIN32
// Names that differ only in case are one file on Windows.
TEST(HostileNamesCaseOnly, AnExactNameWins) {
  const testing::MapBuilder map = NamedMap("m0.missphere", "res.missphere");
  WriteFile(map / "map" / "M0.MISSPHERE", "; not this one\r\n");
  Session session;
  EXPECT_EQ(session.Open(map.level()), std::nullopt);
  EXPECT_EQ(LookUpMapFile(platform::SystemFileSystem(), map / "map", "m0.missphere").path,
            map / "map" / "m0.missphere");
}

TEST(HostileNamesCaseOnly, TwoOtherwiseMatchingNamesAreAnError) {
  const testing::MapBuilder map = NamedMap("Players\\North.missphere", "res.missphere");
  WriteFile(map / "map" / "players" / "NORTH.missphere", CrLf({"Ships,1,0,0,0,R1,Mothership"}));
  WriteFile(map / "map" / "players" / "north.missphere", CrLf({"Ships,1,0,0,0,R1,Mothership"}));
  Session session;
  const auto error = session.Open(map.level());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(),
            "map.level:2: mission file name \"Players\\North.missphere\" matches both "
            "\"NORTH.missphere\" and \"north.missphere\", which differ only in letter case");

  // So are two folders.
  fs::rename(map / "map" / "players" / "NORTH.missphere",
             map / "map" / "players" / "South.missphere");
  fs::create_directory(map / "map" / "PLAYERS");
  const auto folders = session.Open(map.level());
  ASSERT_TRUE(folders.has_value());
  EXPECT_NE(folders->Message().find("matches both \"PLAYERS\" and \"players\""), std::string::npos)
      << folders->Message();
}

TEST(HostileNamesCaseOnly, TheTwoNamedComeFirstInByteOrder) {
  // Made in reverse order, so no folder listing gives them sorted by chance.
  const testing::MapBuilder map = NamedMap("Players\\north.MISSPHERE", "res.missphere");
  for (const char* name : {"north.missphere", "North.missphere", "NORTH.missphere"}) {
    WriteFile(map / "map" / "players" / name, CrLf({"Ships,1,0,0,0,R1,Mothership"}));
  }
  Session session;
  const auto error = session.Open(map.level());
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->Message().find("matches both \"NORTH.missphere\" and \"North.missphere\""),
            std::string::npos)
      << error->Message();
  const MapFileLookup lookup =
      LookUpMapFile(platform::SystemFileSystem(), map / "map", "PLAYERS\\NORTH.MISSPHERE");
  EXPECT_EQ(lookup.result, MapFileLookup::Result::kAmbiguous);
  EXPECT_EQ(lookup.path, map / "map" / "players" / "NORTH.missphere");
  EXPECT_EQ(lookup.other, map / "map" / "players" / "North.missphere");
}

TEST(HostileNamesSpecial, AFifoWithTheRightNameIsNotARegularFile) {
  const testing::MapBuilder map = NamedMap("M0.missphere", "res.missphere");
  fs::remove(map / "map" / "m0.missphere");
  ASSERT_EQ(::mkfifo((map / "map" / "m0.missphere").c_str(), 0600), 0);
  Session session;
  const auto error = session.Open(map.level());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "m0.missphere: not a regular file");
}
#endif  // _WIN32

struct EscapeCase {
  std::string text;
  std::string shown;
};

class HostileNamesEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(HostileNamesEscapeTest, ControlBytesAreShownEscaped) {
  EXPECT_EQ(EscapeControlBytes(GetParam().text), GetParam().shown);
  EXPECT_EQ((ConversionError{"", 0, GetParam().text}.Message()), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, HostileNamesEscapeTest,
    ::testing::Values(EscapeCase{"plain text, 1.5 \"q\" \\", "plain text, 1.5 \"q\" \\"},
                      EscapeCase{"\x1B]0;owned\x07\x1B[2J", "\\x1B]0;owned\\x07\\x1B[2J"},
                      EscapeCase{"a\tb\rc\nd", "a\\tb\\x0Dc\\x0Ad"},
                      EscapeCase{std::string("\0\x7F", 2), "\\x00\\x7F"},
                      // Letters of other scripts stay; C1 controls and stray bytes do not.
                      EscapeCase{"Café Карта Dueł", "Café Карта Dueł"},
                      EscapeCase{"\xC2\x9B"
                                 "2J",
                                 "\\xC2\\x9B2J"},
                      EscapeCase{"\x9B\xE9", "\\x9B\\xE9"}));

TEST(HostileNamesEscaped, AMapCannotWriteToTheTerminal) {
  // A ";" would start the game's comment, so this one holds none.
  const testing::MapBuilder map = NamedMap("\x1B[2J\x1B]0:owned\x07.missphere", "res.missphere");
  Session session;
  const auto error = session.Open(map.level());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(),
            "map.level:2: mission file not found: \\x1B[2J\\x1B]0:owned\\x07.missphere");
  EXPECT_EQ(error->Message().find('\x1B'), std::string::npos);
}

}  // namespace
}  // namespace quarvel
