/*
 * Checks the second step of a conversion, in which Convert puts a trailer of background, music and
 * camera lines after the script body left by Open, then saves the whole. The fixture opens a map
 * and keeps the body, so that a test can cut it off and compare the trailer alone. The remaining
 * tests cover repeated converts, replaced and failed destinations, and the rule that an Open must
 * have completed first.
 */
#include "conversion/export_pass.h"

#include <gtest/gtest.h>

#include "tests/conversion/pass_runner.h"

namespace quarvel {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::Session;
using testing::WriteFile;

// Opens the example Duel map, whose script body the trailer follows.
class ExportPassTest : public ::testing::Test {
 protected:
  // Done in SetUp because a failed ASSERT here makes googletest skip the test body, which needs an
  // opened map.
  void SetUp() override {
    ASSERT_EQ(session_.Open(testing::SourceDir() / "examples" / "Duel" / "Duel.level"),
              std::nullopt);
    // Taken before any Convert, while the script still ends where the trailer will begin.
    body_ = session_.Script();
  }
  // The lines after the script body.
  std::string Trailer(const std::filesystem::path& file) {
    const std::string script = ReadFile(file);
    EXPECT_TRUE(script.starts_with(body_));
    // The check above does not stop the test; a file shorter than the body would make substr
    // throw.
    return script.substr(body_.size());
  }

  Session session_;
  ScratchDir out_;
  std::string body_;
};

struct MusicCase {
  std::string music;
  std::string line;  // the music line, or "" for none
};

class ExportPassMusicLineTest : public ExportPassTest,
                                public ::testing::WithParamInterface<MusicCase> {};

TEST_P(ExportPassMusicLineTest, PicksTheFolderByPrefix) {
  ASSERT_EQ(session_.Convert(out_ / "x.level", "black", GetParam().music), std::nullopt);
  EXPECT_EQ(Trailer(out_ / "x.level"),
            "  loadBackground (\"black\")\r\n" + GetParam().line +
                "  setSensorsManagerCameraDistances(6154, 92310)\r\n\r\nend\r\n");
}

// The prefixes "amb" and "battle" choose the folder, and their case counts: "AMB_01" and "Battle"
// give no music line. The bare "amb" is enough, while "am" is too short. A name with neither
// prefix is no error; its line is left out.
INSTANTIATE_TEST_SUITE_P(
    Music, ExportPassMusicLineTest,
    ::testing::Values(MusicCase{"amb_07",
                                "  setDefaultMusic(\"Data:sound/music/ambient/amb_07\")\r\n"},
                      MusicCase{"battle_keeper",
                                "  setDefaultMusic(\"Data:sound/music/battle/battle_keeper\")\r\n"},
                      MusicCase{"bentus_arrival", ""}, MusicCase{"AMB_01", ""},
                      MusicCase{"Battle", ""}, MusicCase{"am", ""}, MusicCase{"", ""},
                      MusicCase{"amb", "  setDefaultMusic(\"Data:sound/music/ambient/amb\")\r\n"}));

TEST_F(ExportPassTest, BackgroundIsQuoted) {
  // An empty background still gets its line, with empty quotes, unlike empty music, which gets
  // none.
  ASSERT_EQ(session_.Convert(out_ / "a.level", ""), std::nullopt);
  EXPECT_TRUE(Trailer(out_ / "a.level").starts_with("  loadBackground (\"\")\r\n"));
  ASSERT_EQ(session_.Convert(out_ / "b.level", "a\"b"), std::nullopt);
  EXPECT_TRUE(Trailer(out_ / "b.level").starts_with("  loadBackground (\"a\\\"b\")\r\n"));
}

TEST_F(ExportPassTest, EachConvertReplacesTheTrailer) {
  ASSERT_EQ(session_.Convert(""), std::nullopt);  // no file name: trailer only
  EXPECT_TRUE(session_.Script().ends_with("end\r\n"));
  ASSERT_EQ(session_.Convert(out_ / "x.level", "planet", "battle_01"), std::nullopt);
  ASSERT_EQ(session_.Convert(out_ / "y.level", "white", "bentus_arrival"), std::nullopt);
  // Read after the second Convert, to show that the earlier saved file was not touched by it.
  EXPECT_TRUE(Trailer(out_ / "x.level").starts_with("  loadBackground (\"planet\")\r\n"));
  // Compared whole, since a remainder of the longer first trailer, such as its music line, could
  // follow a correct beginning.
  EXPECT_EQ(Trailer(out_ / "y.level"),
            "  loadBackground (\"white\")\r\n"
            "  setSensorsManagerCameraDistances(6154, 92310)\r\n\r\nend\r\n");
  EXPECT_EQ(ReadFile(out_ / "y.level"), session_.Script());
}

TEST_F(ExportPassTest, ReplacesAnExistingDestinationWhole) {
  // Long filler, so that writing over the old file without cutting it off would leave some of it
  // behind the script.
  WriteFile(out_ / "x.level", std::string(100000, 'x'));
  ASSERT_EQ(session_.Convert(out_ / "x.level"), std::nullopt);
  EXPECT_EQ(ReadFile(out_ / "x.level"), session_.Script());
  // Nothing but the destination is left in its folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out_.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(ExportPassTest, AFailedSaveLeavesTheDestinationAsItWas) {
  // A destination that is a folder cannot be replaced by a file.
  std::filesystem::create_directory(out_ / "taken.level");
  // The file inside keeps the folder from being empty, and its content shows afterwards that the
  // folder was left alone.
  WriteFile(out_ / "taken.level" / "inside", "mine");
  const auto error = session_.Convert(out_ / "taken.level");
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(error->Message().starts_with("taken.level: cannot save: ")) << error->Message();
  EXPECT_EQ(ReadFile(out_ / "taken.level" / "inside"), "mine");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out_.path()),
                          std::filesystem::directory_iterator()),
            1)
      << "the temporary file was left behind";

  // Convert does not create missing folders; it reports that it cannot save.
  const auto no_folder = session_.Convert(out_ / "no" / "such" / "x.level");
  ASSERT_TRUE(no_folder.has_value());
  EXPECT_TRUE(no_folder->Message().starts_with("x.level: cannot save: "));
}

TEST(ExportPass, NothingIsSavedBeforeACompletedOpen) {
  Session session;
  ScratchDir out;
  // A working file alone must not be enough for Convert, which goes by whether this session has
  // completed an Open. The file's text must also survive the refusal.
  WriteFile(session.working_file, "left from an earlier run\r\n");
  const auto error = session.Convert(out / "x.level");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), kNoConvertedMapMessage);
  EXPECT_FALSE(std::filesystem::exists(out / "x.level"));
  EXPECT_EQ(session.Script(), "left from an earlier run\r\n");
}

TEST(ExportPass, ABadZoomValueFailsWithItsLine) {
  ScratchDir map;
  WriteFile(map / "res", "");
  WriteFile(map / "m", "Ships,0,0,0,0,R1,Mothership\r\n");
  WriteFile(map / "map.level",
            "MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res,?\r\n"
            "smUniverseSizeY 10\r\nsmZoomMin near\r\n"
            "MissionSphere    0,R1,Mothership,0,0,0,30000,0,m,0\r\n");
  Session session;
  ScratchDir out;
  ASSERT_EQ(session.Open(map / "map.level"), std::nullopt);
  const auto error = session.Convert(out / "x.level");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "map.level:3: smZoomMin is not a number: \"near\"");
  EXPECT_FALSE(std::filesystem::exists(out / "x.level"));
}

}  // namespace
}  // namespace quarvel
