// The tiny maps under tests/fixtures, each showing one failure or one
// behaviour of a whole Open and Convert.
#include <gtest/gtest.h>

#include "tests/conversion/pass_runner.h"

namespace quarvel {
namespace {

using testing::Lines;
using testing::ReadFile;
using testing::ScratchDir;
using testing::Session;
using testing::WriteFile;

// A fixture is a folder in the source tree holding a map.level, so a new failure needs such a
// folder and one more row in the list below.
std::filesystem::path Fixture(const std::string& name) {
  return testing::SourceDir() / "tests" / "fixtures" / name / "map.level";
}

// What one failing Open has to leave behind. The summary and the script's tail are compared as
// well as the message, because they show how far the conversion had come when it stopped. The
// fixture name also becomes the test's name, so it must be unique and hold nothing but letters,
// digits and underscores.
struct FailureCase {
  std::string fixture;
  std::string message;
  std::vector<std::string> summary;
  std::string script_tail;  // what the working file ends with
};

class FixtureMapsFailingTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FixtureMapsFailingTest, ReportsWhereAndWhyAndSavesNothing) {
  const FailureCase& c = GetParam();
  Session session;
  ScratchDir out;
  const auto destination = out / "mine.level";
  // The destination already exists with known text, so a Convert that truncated or replaced it
  // before refusing would be noticed.
  WriteFile(destination, "a map of my own\n");

  const auto error = session.Open(Fixture(c.fixture));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), c.message);
  EXPECT_EQ(session.summary, c.summary);
  EXPECT_TRUE(session.Script().ends_with(c.script_tail)) << session.Script();

  // The partial script of a failed Open stays readable, but Convert has to refuse it with its own
  // fixed message instead of repeating Open's error. The tail is compared again afterwards, since
  // the refusal must add nothing to the script.
  const auto convert_error = session.Convert(destination);
  ASSERT_TRUE(convert_error.has_value());
  EXPECT_EQ(convert_error->Message(), kNoConvertedMapMessage);
  EXPECT_EQ(ReadFile(destination), "a map of my own\n");
  EXPECT_TRUE(session.Script().ends_with(c.script_tail)) << "Convert appended";
}

// Starting points are counted before the mission files are read, so a failure in a mission or
// resource file leaves this line alone in the summary.
const std::vector<std::string> kTwoPlayers = {"2 Starting points found"};
const std::vector<std::string> kAllCounts = {"2 Starting points found", "1 Asteroids found",
                                             "0 Dust clouds found", "0 Nebulas found"};

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FixtureMapsFailingTest,
    ::testing::Values(
        FailureCase{"bad_number", "Mothership_1.missphere:5: field 3 is not a number: \"12a\"",
                    kTwoPlayers,
                    "  id = 0,\r\n  name = \"\",\r\n  resources = 1500,\r\n  raceID = 1,\r\n  "
                    "startPos = 1,\r\n}\r\n\r\n"},
        FailureCase{"missing_mission",
                    "map.level:10: mission file not found: Mothership_2.missphere",
                    {"3 Starting points found"},
                    "  id = 1,\r\n  name = \"\",\r\n  resources = 1500,\r\n  raceID = 1,\r\n  "
                    "startPos = 1,\r\n}\r\n\r\n"},
        FailureCase{"missing_resource",
                    "map.level:2: resource file not found: ResourceSphere_1.missphere", kTwoPlayers,
                    "  addPoint(\"StartPos1\", {-676.94, 0, 0}, {0, -90, 0})\r\n"},
        FailureCase{"missing_universe_y", "map.level: smUniverseSizeY is missing", kAllCounts,
                    "\r\nend\r\n\r\nfunction NonDetermChunk()\r\n\r\n"},
        FailureCase{"seven_motherships",
                    "map.level:8: more than six mothership spheres",
                    {},
                    "levelDesc = \"Seven\"\r\n"},
        FailureCase{"asteroid_without_size",
                    "ResourceSphere_1.missphere:2: asteroid line has no field 6 and no earlier "
                    "asteroid line gave one",
                    kTwoPlayers, "  addPoint(\"StartPos1\", {-676.94, 0, 0}, {0, -90, 0})\r\n"},
        FailureCase{"code_in_asteroid_size",
                    "ResourceSphere_1.missphere:1: field 6 is not a number: \"os.exit(1)\"",
                    kTwoPlayers, "  addPoint(\"StartPos1\", {-676.94, 0, 0}, {0, -90, 0})\r\n"},
        FailureCase{"short_ship_line",
                    "Mothership_0.missphere:1: ship line has 4 fields, needs at least 7",
                    kTwoPlayers, "player = {}\r\n\r\n"}),
    [](const auto& test) { return test.param.fixture; });

// Quotes in the description must come out with a backslash before them, and its final backslash
// must be doubled. Left single, that backslash would escape the closing quote and the string would
// run on into the script.
TEST(FixtureMaps, TextsThatWouldEndAScriptStringStayInsideIt) {
  Session session;
  ASSERT_EQ(session.Open(Fixture("script_injection")), std::nullopt);
  EXPECT_EQ(Lines(session.Script()).front(),
            "levelDesc = \"x\\\") os.execute(\\\"echo pwned\\\") --\\\\\"");
}

TEST(FixtureMaps, BytesOf0x80AndMoreAreWrittenAsTheyAre) {
  Session session;
  ASSERT_EQ(session.Open(Fixture("accented_texts")), std::nullopt);
  EXPECT_EQ(Lines(session.Script()).front(),
            "levelDesc = \"Fan\xe2\x80\xa0"
            "asia \xab"
            "duel\xbb \xff\"");
}

TEST(FixtureMaps, WindowsNamesAreFoundInAnyCaseAndFolder) {
  Session session;
  ScratchDir out;
  ASSERT_EQ(session.Open(Fixture("windows_names")), std::nullopt);
  // The asteroid count shows that the resource file was found and read, and the start point below
  // needs the mission file too.
  EXPECT_EQ(session.summary,
            (std::vector<std::string>{"1 Starting points found", "1 Asteroids found",
                                      "0 Dust clouds found", "0 Nebulas found"}));
  EXPECT_NE(session.Script().find("addPoint(\"StartPos0\", {676.94, 0, 0}, {0, 90, 0})"),
            std::string::npos);
  EXPECT_EQ(session.Convert(out / "w.level"), std::nullopt);
}

}  // namespace
}  // namespace quarvel
