// Input that a careless or hostile map maker can hand over: special files,
// failing disks, endless lines, byte-order marks, players without a start.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "conversion/line_io.h"
#include "tests/conversion/pass_runner.h"
#include "tests/platform/faulty_file_system.h"
#include "tests/support/map_builder.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using testing::CrLf;
using testing::FaultyFileSystem;
using testing::ReadFile;
using testing::ScratchDir;
using testing::Session;
using testing::WriteFile;

// A two-player map in a fresh folder: map.level, m0/m1.missphere and
// res.missphere; a test replaces any of them.
testing::MapBuilder TinyMap() {
  // Each of these lines is 35 bytes long with its CR LF, 70000 bytes in all. The read-fault tests
  // work out their offsets from that length, so a change to this text moves the line numbers and
  // counts they expect.
  std::string rocks;
  for (int i = 0; i < 2000; ++i) rocks += "Resources    Asteroid,1,2,3,a,b,7\r\n";
  testing::MapBuilder map;
  // Each mission puts its mothership 10 units along x. The level file below has four lines, with
  // the players' spheres at x = 100 and x = -100, and the long-line test relies on that line
  // count.
  map.File("m0.missphere", CrLf({"Ships,10,0,0,0,R1,Mothership,1"}))
      .File("m1.missphere", CrLf({"Ships,10,0,0,0,R1,Mothership,1"}))
      .File("res.missphere", rocks)
      .Level(CrLf({"MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?",
                   "MissionSphere    0,R1,Mothership,100,0,0,30000,0,m0.missphere,0",
                   "MissionSphere    1,R1,Mothership,-100,0,0,30000,0,m1.missphere,0",
                   "smUniverseSizeY 1"}));
  return map;
}

// Fixtures lie in the source tree, so tests only open them; a test that alters files starts from
// TinyMap instead.
fs::path Fixture(const std::string& name) {
  return testing::SourceDir() / "tests" / "fixtures" / name / "map.level";
}

#ifndef _WIN32
struct SpecialInputCase {
  std::string file;     // the map's file that is replaced by a special one
  std::string special;  // what it becomes: "fifo", "zero", "urandom", "folder"
  std::string message;
};

class HostileReadingSpecialInputTest : public ::testing::TestWithParam<SpecialInputCase> {};

// Opened the usual way a FIFO blocks for ever and /dev/zero never ends.
TEST_P(HostileReadingSpecialInputTest, IsRefusedWithoutWaiting) {
  const testing::MapBuilder map = TinyMap();
  const fs::path path = map / GetParam().file;
  // The ordinary file has to go first, because mkfifo, create_symlink and create_directory do not
  // replace an existing one.
  fs::remove(path);
  if (GetParam().special == "fifo") {
    // The owner may read and write the FIFO, so the refusal comes from its type and not from a
    // lack of permission.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  } else if (GetParam().special == "folder") {
    fs::create_directory(path);
  } else {
    // The path inside the map is a link to a device. The message still gives the map's own file
    // name, not the device's.
    fs::create_symlink("/dev/" + GetParam().special, path);
  }
  Session session;
  const auto error = session.Open(map.level());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), GetParam().message);
}

// The expected messages carry no line number, since the file is turned down before any line of it
// is read. The level file, the missions and the resources are each covered, as each is opened at a
// different stage of the conversion.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileReadingSpecialInputTest,
    ::testing::Values(
        SpecialInputCase{"map.level", "fifo", "map.level: not a regular file"},
        SpecialInputCase{"map.level", "zero", "map.level: not a regular file"},
        SpecialInputCase{"m1.missphere", "fifo", "m1.missphere: not a regular file"},
        SpecialInputCase{"m0.missphere", "urandom", "m0.missphere: not a regular file"},
        SpecialInputCase{"m0.missphere", "folder", "m0.missphere: not a regular file"},
        SpecialInputCase{"res.missphere", "zero", "res.missphere: not a regular file"},
        SpecialInputCase{"res.missphere", "fifo", "res.missphere: not a regular file"}));
#endif  // _WIN32

struct ReadFaultCase {
  std::string file;
  std::size_t after;  // bytes read before the disk fails
  std::string message;
};

class HostileReadingReadFaultTest : public ::testing::TestWithParam<ReadFaultCase> {};

// A read that fails is no end of file: the Open fails, naming the file,
// the line being read and the system's reason.
TEST_P(HostileReadingReadFaultTest, FailsTheOpenWithTheReason) {
  const testing::MapBuilder map = TinyMap();
  FaultyFileSystem files;
  // The fault applies to the one named file and lets the given number of bytes through first; the
  // map's other files read normally.
  files.read_fault = {GetParam().file, GetParam().after, std::errc::io_error};
  Session session;
  session.files = &files;
  const auto error = session.Open(map.level());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), GetParam().message);
  // An Open cut short by the disk must not count as completed, however much of the map had been
  // read by then.
  EXPECT_FALSE(session.state.open.completed);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileReadingReadFaultTest,
    ::testing::Values(
        ReadFaultCase{"map.level", 0, "map.level:1: cannot read the file: Input/output error"},
        ReadFaultCase{"m1.missphere", 5,
                      "m1.missphere:1: cannot read the file: Input/output error"},
        // Midway through line 1429, which is not taken.
        ReadFaultCase{"res.missphere", 50000,
                      "res.missphere:1429: cannot read the file: Input/output error"}));

TEST(HostileReadingReadFault, NoHalfReadLineReachesTheScript) {
  const testing::MapBuilder map = TinyMap();
  FaultyFileSystem files;
  files.read_fault = {"res.missphere", 35 * 100 + 10, std::errc::io_error};
  Session session;
  session.files = &files;
  ASSERT_TRUE(session.Open(map.level()).has_value());
  const std::string script = session.Script();
  std::size_t asteroids = 0;
  for (auto at = script.find("addAsteroid"); at != std::string::npos;
       at = script.find("addAsteroid", at + 1)) {
    ++asteroids;
  }
  // One call for each whole line. The script must also end with a finished call and its CR LF, so
  // a partly written one would fail the next check.
  EXPECT_EQ(asteroids, 100u);
  EXPECT_TRUE(script.ends_with(", 0, 0, 0, 0)\r\n"));
}

// The length is that of the added line without its CR LF, which is how the limit counts it.
struct LongLineCase {
  std::string file;
  std::size_t length;
  std::string message;  // "" when the line is still read
};

class HostileReadingLongLineTest : public ::testing::TestWithParam<LongLineCase> {};

TEST_P(HostileReadingLongLineTest, IsRefusedPastTheLimit) {
  const testing::MapBuilder map = TinyMap();
  const std::string text = ReadFile(map / GetParam().file);
  // The two characters of "; " are part of the length, hence the - 2. As the added line is a
  // comment, it changes nothing when it is accepted. The file's own text follows it again, so
  // reading has to carry on properly after a line of exactly the greatest length; for map.level
  // that gives four mothership spheres, still within the six allowed.
  WriteFile(map / GetParam().file,
            text + "; " + std::string(GetParam().length - 2, 'x') + "\r\n" + text);
  Session session;
  const auto error = session.Open(map.level());
  if (GetParam().message.empty()) {
    EXPECT_EQ(error, std::nullopt);
    return;
  }
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), GetParam().message);
}

// The first two rows sit on either side of the limit: 65536 bytes pass and 65537 do not. The line
// numbers follow from the length of the original files, which have 4 lines, 1 line and 2000 lines,
// so the added line is number 5, 2 or 2001. The limit is written out in the messages, so changing
// kMaxLineLength means changing them too.
INSTANTIATE_TEST_SUITE_P(
    Lines, HostileReadingLongLineTest,
    ::testing::Values(LongLineCase{"map.level", kMaxLineLength, ""},
                      LongLineCase{"map.level", kMaxLineLength + 1,
                                   "map.level:5: line too long (more than 65536 bytes)"},
                      LongLineCase{"m0.missphere", 10 * kMaxLineLength,
                                   "m0.missphere:2: line too long (more than 65536 bytes)"},
                      LongLineCase{"res.missphere", kMaxLineLength + 1,
                                   "res.missphere:2001: line too long (more than 65536 bytes)"}));

TEST(HostileReadingLongLine, IsRefusedBeforeItIsReadToItsEnd) {
  // One line of NUL bytes that goes on far past the limit: a read beyond
  // the first few buffers would meet the failing disk instead.
  const testing::MapBuilder map = TinyMap();
  WriteFile(map / "res.missphere", std::string(8 * 1024 * 1024, '\0'));
  FaultyFileSystem files;
  // The disk fails after 4 * 65536 = 262144 bytes of the 8 MiB. That leaves room for buffered
  // reading past the limit, while a reader that looked for the line's end first would report the
  // read error.
  files.read_fault = {"res.missphere", 4 * kMaxLineLength, std::errc::io_error};
  Session session;
  session.files = &files;
  const auto error = session.Open(map.level());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "res.missphere:1: line too long (more than 65536 bytes)");
}

// The byte-order mark stands in front of the text by which an editor's map is recognised. Skipping
// it too late would still let the map open, but the ship positions would then be worked out in the
// other way.
TEST(HostileReadingByteOrderMark, IsSkippedAndStillMarksAnEditorMap) {
  Session session;
  ASSERT_EQ(session.Open(Fixture("bom_editor_map")), std::nullopt);
  const std::string script = session.Script();
  // Absolute ship positions, as for the editor's maps.
  EXPECT_NE(script.find("addPoint(\"StartPos0\", {615.4, -184.62, 123.08}"), std::string::npos)
      << script;
  EXPECT_NE(script.find("addAsteroid(\"Asteroid_"), std::string::npos);
  // The starting points come first in the summary and the asteroids second. The ASSERT above keeps
  // this index from being reached after a failed Open.
  EXPECT_EQ(session.summary[1], "1 Asteroids found");
}

struct Utf16Case {
  std::string file;
  std::string mark;
};

class HostileReadingUtf16Test : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(HostileReadingUtf16Test, IsRefusedAsSuch) {
  const testing::MapBuilder map = TinyMap();
  // The length of 10 is given because the text holds NUL bytes, and without it the string would
  // end after the "S". The same bytes follow either mark, so the refusal does not depend on the
  // text matching the mark's byte order.
  WriteFile(map / GetParam().file, GetParam().mark + std::string("S\0h\0i\0p\0s\0", 10));
  Session session;
  const auto error = session.Open(map.level());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), GetParam().file + ": UTF-16 text is not supported");
}

INSTANTIATE_TEST_SUITE_P(Files, HostileReadingUtf16Test,
                         ::testing::Values(Utf16Case{"map.level", "\xFF\xFE"},
                                           Utf16Case{"m1.missphere", "\xFE\xFF"},
                                           Utf16Case{"res.missphere", "\xFF\xFE"}));

struct NoStartCase {
  std::string mission;  // of player 1
};

class HostileReadingNoMothershipLineTest : public ::testing::TestWithParam<NoStartCase> {};

// A player the game makes no ship for has nowhere to start: the message
// names the player, at its sphere's line.
TEST_P(HostileReadingNoMothershipLineTest, FailsNamingThePlayer) {
  const testing::MapBuilder map = TinyMap();
  WriteFile(map / "m1.missphere", GetParam().mission);
  Session session;
  const auto error = session.Open(map.level());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "map.level:3: no ship to start at: player 1");
  EXPECT_EQ(session.summary, std::vector<std::string>{"2 Starting points found"});
}

INSTANTIATE_TEST_SUITE_P(Missions, HostileReadingNoMothershipLineTest,
                         ::testing::Values(NoStartCase{""}, NoStartCase{"; no ships here\r\n"},
                                           NoStartCase{std::string("\x7F"
                                                                   "ELF\0\x01\x02\0\0",
                                                                   9)},
                                           // A line of no ship makes none (scriptSetShipsCB).
                                           NoStartCase{"Ships,1,2,3,4,R1,Mothership,0\r\n"}));

// Without a mothership or a backup the player starts at the first ship the
// game makes for it, of whatever type (scriptSetShipsCB).
TEST(HostileReadingNoMothershipLine, StartsAtTheFirstShipOfAnyType) {
  for (const std::string type : {"Mothership2", "Scout"}) {
    SCOPED_TRACE(type);
    const testing::MapBuilder map = TinyMap();
    WriteFile(map / "m1.missphere", "Ships,1,2,3,4,R1," + type + ",1\r\n");
    Session session;
    ASSERT_EQ(session.Open(map.level()), std::nullopt);
    EXPECT_NE(
        session.Script().find("addPoint(\"StartPos1\", {-60.9246, 1.8462, 1.2308}, {0, 4, 0})"),
        std::string::npos)
        << session.Script();
  }
}

TEST(HostileReadingNoMothershipLine, TheFixtureStartsAtItsFirstShip) {
  Session session;
  ASSERT_EQ(session.Open(Fixture("mission_without_mothership")), std::nullopt);
  EXPECT_NE(session.Script().find("addPoint(\"StartPos1\", {-61.54, 0, 0}, {0, 0, 0})"),
            std::string::npos)
      << session.Script();
}

// A mothership sphere whose player number is -1 gives no starting point. The count of 0 is still
// reported before the Open fails, and the error names the level file without a line, as no single
// line is at fault.
TEST(HostileReadingNoMothershipSphere, FailsTheOpen) {
  const testing::MapBuilder map = TinyMap();
  WriteFile(map.level(), CrLf({"MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?",
                               "MissionSphere    -1,R1,Mothership,100,0,0,30000,0,m0.missphere,0",
                               "smUniverseSizeY 1"}));
  Session session;
  const auto error = session.Open(map.level());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "map.level: no mothership sphere");
  EXPECT_EQ(session.summary, std::vector<std::string>{"0 Starting points found"});
}

// Zero coordinates are a real position and must not be taken for a missing start. Player 1's ship
// stands at 0, 0, 0 while its sphere is at x = 500, and the script must show the ship's own
// position, without the sphere's 500 added.
TEST(HostileReadingMothershipAtTheOrigin, StartsThePlayerThere) {
  const testing::MapBuilder map = TinyMap();
  WriteFile(map / "m1.missphere", CrLf({"; start", "Ships,0,0,0,0,R1,Mothership,1"}));
  WriteFile(map.level(), CrLf({"; MissionMan script",
                               "MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?",
                               "MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0",
                               "MissionSphere    1,R1,Mothership,500,0,0,30000,0,m1.missphere,0",
                               "smUniverseSizeY 1"}));
  Session session;
  ASSERT_EQ(session.Open(map.level()), std::nullopt);
  EXPECT_EQ(session.summary[0], "2 Starting points found");
  EXPECT_NE(session.Script().find("addPoint(\"StartPos1\", {0, 0, 0}, {0, 0, 0})"),
            std::string::npos);
  // A start at the origin is ordinary input, so it must not leave a warning either.
  EXPECT_TRUE(session.state.open.warnings.empty());
}

}  // namespace
}  // namespace quarvel
