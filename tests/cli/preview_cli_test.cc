// --preview and --previews: the picture beside the script, refused where it
// would land on a map's file or a result, and well-formed XML.
#include <gtest/gtest.h>

#include "cli/converter.h"
#include "tests/preview/xml_check.h"
#include "tests/support/program_run.h"
#include "tests/test_support.h"

namespace quarvel::cli {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScratchDir;

// A map's folder and its level file share one name: Duel gives examples/Duel/Duel.level.
fs::path Example(const std::string& name) {
  return testing::SourceDir() / "examples" / name / (name + ".level");
}

using testing::RunResult;

// Overwrites the background and music in its own copy of the options, so the tests set only the
// paths and the picture options.
RunResult ConvertWith(Options options) {
  options.background = "black";
  options.music = "amb_01";
  return testing::Convert(options);
}

// Each marker's number is the one text centred on its place.
std::size_t Markers(const std::string& svg) {
  std::size_t count = 0;
  for (std::size_t at = svg.find("text-anchor=\"middle\""); at != std::string::npos;
       at = svg.find("text-anchor=\"middle\"", at + 1)) {
    ++count;
  }
  return count;
}

TEST(PreviewCliOption, OneMapWritesItsPictureBesideTheScript) {
  ScratchDir out;
  Options options;
  options.paths = {Example("Duel"), out / "Duel.level"};
  options.preview = out / "Duel.svg";
  const RunResult run = ConvertWith(options);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  // The output is compared whole, so an extra line about the picture would fail the test.
  EXPECT_EQ(run.out,
            "2 Starting points found\n5 Asteroids found\n2 Dust clouds found\n1 Nebulas found\n");
  const std::string svg = ReadFile(out / "Duel.svg");
  EXPECT_EQ(Markers(svg), 4u);  // two players, two views
  EXPECT_NE(svg.find(">Duel in Homeworld 2<"), std::string::npos);
  const int lint = testing::XmlLint(out / "Duel.svg");  // -1: no xmllint here
  EXPECT_TRUE(lint == 0 || lint == -1) << lint;
  EXPECT_TRUE(fs::exists(out / "Duel.level"));
}

TEST(PreviewCliOption, PreviewsGoBesideEachResultOfAFolder) {
  ScratchDir out;
  Options options;
  options.into = out / "all";
  // The input is a folder, and its maps keep their subfolders below the output:
  // examples/Duel/Duel.level becomes all/Duel/Duel.level.
  options.paths = {testing::SourceDir() / "examples"};
  options.previews = true;
  const RunResult run = ConvertWith(options);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const std::vector<std::pair<std::string, std::size_t>> maps = {
      {"Duel/Duel", 2}, {"Triangle/Triangle", 3}, {"Outpost/Outpost", 4}};
  for (const auto& [name, players] : maps) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::exists(out / "all" / (name + ".level")));
    const fs::path svg = out / "all" / (name + ".svg");
    // A player has a marker in both views, so Triangle with 3 players needs 6.
    EXPECT_EQ(Markers(ReadFile(svg)), 2 * players);
    const int lint = testing::XmlLint(svg);
    EXPECT_TRUE(lint == 0 || lint == -1) << lint;
  }
}

// Without the option no picture is written.
TEST(PreviewCliOption, NoPictureUnlessAsked) {
  ScratchDir out;
  Options options;
  options.into = out.path();
  options.paths = {Example("Duel")};
  ASSERT_EQ(ConvertWith(options).status, kExitOk);
  // A level file named directly lands in the output folder itself, with no Duel subfolder in
  // between.
  EXPECT_TRUE(fs::exists(out / "Duel.level"));
  EXPECT_FALSE(fs::exists(out / "Duel.svg"));
}

// The picture never takes the place of the script, the map's own files or
// a folder; the script is still written when only the picture is refused,
// and the run fails.
TEST(PreviewCliOption, RefusesToOverwriteWhatIsNotAPicture) {
  ScratchDir out;
  const fs::path map = out / "map";
  fs::create_directories(map);
  // Works on a copy of the map, because two of the cases aim the picture at the map's own files.
  for (const auto& entry : fs::directory_iterator(Example("Duel").parent_path())) {
    fs::copy_file(entry.path(), map / entry.path().filename());
  }
  // Read before the first run, to be compared with the file after the last one.
  const std::string mission = ReadFile(map / "Mothership_0.missphere");
  fs::create_directory(out / "folder.svg");
  // The picture is aimed in turn at the run's output, its input, a mission file of the map and an
  // existing folder.
  const std::vector<std::pair<fs::path, std::string>> cases = {
      {out / "result.level", "the preview would overwrite a level file or a result"},
      {map / "Duel.level", "the preview would overwrite a level file or a result"},
      {map / "Mothership_0.missphere", "the preview would overwrite a file of the map"},
      {out / "folder.svg", "the preview names a folder, not a file"},
  };
  for (const auto& [preview, reason] : cases) {
    SCOPED_TRACE(preview.string());
    Options options;
    options.paths = {map / "Duel.level", out / "result.level"};
    options.preview = preview;
    const RunResult run = ConvertWith(options);
    EXPECT_EQ(run.status, kExitMapFailed);
    EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadFile(map / "Mothership_0.missphere"), mission);
  EXPECT_TRUE(fs::is_directory(out / "folder.svg"));
}

// A result named NAME.svg would share its name with its picture.
TEST(PreviewCliOption, PreviewsRefuseAResultThatIsItselfNamedSvg) {
  ScratchDir out;
  const fs::path map = out / "map";
  fs::create_directories(map);
  for (const auto& entry : fs::directory_iterator(Example("Duel").parent_path())) {
    fs::copy_file(entry.path(), map / entry.path().filename());
  }
  // The same level under another extension: its result would be all/Odd.svg, the very name its
  // picture would take.
  fs::copy_file(map / "Duel.level", map / "Odd.svg");
  Options options;
  options.into = out / "all";
  options.paths = {map / "Odd.svg", map / "Duel.level"};
  options.previews = true;
  const RunResult run = ConvertWith(options);
  EXPECT_EQ(run.status, kExitMapFailed);
  EXPECT_NE(run.err.find("the preview would overwrite a level file or a result"), std::string::npos)
      << run.err;
  // Here the script is held back as well, so nothing at all stands under the disputed name.
  EXPECT_FALSE(fs::exists(out / "all" / "Odd.svg"));
  // The refusal concerns one map; Duel, converted in the same run, still gets its picture.
  EXPECT_TRUE(fs::exists(out / "all" / "Duel.svg"));
}

}  // namespace
}  // namespace quarvel::cli
