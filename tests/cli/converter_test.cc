#include "cli/converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "tests/support/program_run.h"
#include "tests/test_support.h"
#include "version.h"

namespace quarvel::cli {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

// Folder and level file share the name: "Duel" gives examples/Duel/Duel.level.
fs::path Example(const std::string& name) {
  return testing::SourceDir() / "examples" / name / (name + ".level");
}

using testing::Convert;
using testing::RunResult;

// Options for a run into a folder. Background and music are fixed, so two runs made with this
// differ only in their paths and their output folder.
Options Into(const fs::path& dir, std::vector<fs::path> paths) {
  Options options;
  options.background = "black";
  options.music = "amb_01";
  options.into = dir;
  options.paths = std::move(paths);
  return options;
}

TEST(Converter, OneMap) {
  ScratchDir out;
  Options options;
  options.background = "planet";
  options.music = "battle_01";
  options.paths = {Example("Duel"), out / "duel.level"};
  const RunResult run = Convert(options);
  EXPECT_EQ(run.status, kExitOk);
  // The whole stream is compared, so the order of the four counts and the absence of a map's name
  // are part of what is checked.
  EXPECT_EQ(run.out,
            "2 Starting points found\n5 Asteroids found\n2 Dust clouds found\n1 Nebulas found\n");
  EXPECT_EQ(run.err, "");
  const std::string script = ReadFile(out / "duel.level");
  // The script's lines end in a carriage return and a line feed.
  EXPECT_NE(script.find("  loadBackground (\"planet\")\r\n"), std::string::npos);
  // The short music name from the options is written as the path of its sound file.
  EXPECT_NE(script.find("Data:sound/music/battle/battle_01"), std::string::npos);
}

// Sorted because a directory iterator gives its entries in no particular order. Working files left
// beside a result appear here too.
std::vector<fs::path> Listing(const fs::path& folder) {
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The result is written beside the destination and renamed into place:
// the same bytes for every --jobs, the old file's mode kept, and nothing
// else left in the folder, after a success or a failure.
TEST(Converter, SavesInPlaceWithTheSameBytesForAnyJobs) {
  ScratchDir out;
  WriteFile(out / "duel.level", "old");
  // Mode 640 differs from the 644 that a new file gets under the common umask 022, so a result
  // that did not take over the old mode would be noticed.
  fs::permissions(out / "duel.level",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  std::string first;
  for (int jobs : {1, 2, 8}) {
    Options options;
    options.background = "planet";
    options.music = "battle_01";
    options.jobs = jobs;
    options.paths = {Example("Outpost"), out / "duel.level"};
    ASSERT_EQ(Convert(options).status, kExitOk) << jobs;
    const std::string script = ReadFile(out / "duel.level");
    // The pass with one job sets the bytes that the passes with 2 and 8 jobs must match. The old
    // contents cannot be taken for a result, since the file is read after a successful run.
    if (first.empty()) first = script;
    EXPECT_EQ(script, first) << jobs;
    EXPECT_EQ(Listing(out.path()), std::vector<fs::path>{"duel.level"});
  }
#ifndef _WIN32
  EXPECT_EQ(fs::status(out / "duel.level").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
  // The failing run aims at the same destination, which now holds a good script. That script must
  // survive byte for byte, with nothing beside it.
  Options broken;
  broken.background = "black";
  broken.music = "amb_01";
  broken.paths = {testing::SourceDir() / "tests" / "fixtures" / "bad_number" / "map.level",
                  out / "duel.level"};
  EXPECT_EQ(Convert(broken).status, kExitMapFailed);
  EXPECT_EQ(ReadFile(out / "duel.level"), first);
  EXPECT_EQ(Listing(out.path()), std::vector<fs::path>{"duel.level"});
}

TEST(Converter, IntoAFolderGoesOnPastABrokenMap) {
  ScratchDir maps;
  ScratchDir out;
  fs::copy(testing::SourceDir() / "examples", maps / "good", fs::copy_options::recursive);
  fs::copy(testing::SourceDir() / "tests" / "fixtures" / "bad_number", maps / "broken",
           fs::copy_options::recursive);
  const RunResult run = Convert(Into(out.path(), {maps.path()}));
  EXPECT_EQ(run.status, kExitMapFailed);
  EXPECT_EQ(run.err,
            "quarvel-convert: " + (maps / "broken" / "Mothership_1.missphere").string() +
                ":5: field 3 is not a number: \"12a\"\n"
                "quarvel-convert: 3 maps converted, 1 failed: 1 field 3 is not a number\n");
  // Results keep the maps' paths relative to the folder given.
  for (const char* map : {"Duel", "Outpost", "Triangle"}) {
    EXPECT_TRUE(fs::exists(out.path() / "good" / map / (std::string(map) + ".level"))) << map;
  }
  EXPECT_FALSE(fs::exists(out / "broken"));
  // One line per map that converted, its result and its summary; the broken
  // one is its failure alone.
  const auto line = [&](const char* map, const char* summary) {
    return (out / "good" / map / (std::string(map) + ".level")).string() + ": " + summary + "\n";
  };
  EXPECT_EQ(run.out, line("Duel",
                          "2 Starting points found, 5 Asteroids found, 2 Dust clouds found, 1 "
                          "Nebulas found") +
                         line("Outpost",
                              "4 Starting points found, 3 Asteroids found, 1 Dust clouds "
                              "found, 1 Nebulas found") +
                         line("Triangle",
                              "3 Starting points found, 4 Asteroids found, 3 Dust clouds "
                              "found, 2 Nebulas found"));
}

// What a terminal shows of `text`: a carriage return goes back to the
// start of the line, and what is written there covers what stood there.
std::vector<std::string> Screen(const std::string& text) {
  std::vector<std::string> lines(1);
  std::size_t column = 0;
  for (const char c : text) {
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      lines.emplace_back();
      column = 0;
    } else {
      std::string& line = lines.back();
      if (column < line.size()) {
        line[column] = c;
      } else {
        line += c;
      }
      ++column;
    }
  }
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// On a terminal, where standard output and standard error share the
// screen, the progress line goes again before each map's own line.
TEST(Converter, OnATerminalEachMapIsOneLine) {
  ScratchDir maps;
  ScratchDir out;
  fs::copy(testing::SourceDir() / "examples", maps / "good", fs::copy_options::recursive);
  fs::copy(testing::SourceDir() / "tests" / "fixtures" / "bad_number", maps / "broken",
           fs::copy_options::recursive);
  std::ostringstream screen;
  EXPECT_EQ(RunConverter(platform::SystemFileSystem(), Into(out.path(), {maps.path()}), screen,
                         screen, true),
            kExitMapFailed);
  EXPECT_NE(screen.str().find("quarvel-convert: map 4 of 4"), std::string::npos) << screen.str();
  const auto result = [&](const char* map) {
    return (out / "good" / map / (std::string(map) + ".level")).string() + ": ";
  };
  const std::vector<std::string> lines = Screen(screen.str());
  ASSERT_EQ(lines.size(), 5u) << screen.str();
  EXPECT_EQ(lines[0], "quarvel-convert: " + (maps / "broken" / "Mothership_1.missphere").string() +
                          ":5: field 3 is not a number: \"12a\"");
  EXPECT_TRUE(lines[1].starts_with(result("Duel") + "2 Starting points found, ")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with(result("Outpost"))) << lines[2];
  EXPECT_TRUE(lines[3].starts_with(result("Triangle"))) << lines[3];
  EXPECT_EQ(lines[4], "quarvel-convert: 3 maps converted, 1 failed: 1 field 3 is not a number");
}

// A PATH that gives no map is a failure, on standard error only.
TEST(Converter, APathWithoutMapsIsNoLineOfStandardOutput) {
  ScratchDir dir;
  fs::create_directories(dir / "empty");
  // An earlier run's result inside the folder it converted.
  fs::create_directories(dir / "in" / "out");
  testing::WriteFile(dir / "in" / "out" / "old.level", "function DetermChunk()\r\nend\r\n");
  const std::vector<std::pair<fs::path, std::string>> cases = {
      {dir / "nope", "no such level file or folder"},
      {dir / "empty", "no level file in this folder"},
      {dir / "in", "no Homeworld map here, only Homeworld 2 level scripts"}};
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path.string());
    const RunResult run = Convert(Into(dir / "in" / "out", {path}));
    EXPECT_EQ(run.status, kExitMapFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("quarvel-convert: " + path.string() + ": " + reason + "\n"),
              std::string::npos)
        << run.err;
  }
}

TEST(Converter, IntoAFolderRefusesToOverwrite) {
  // Covers two ways to lose data: two results with one name, and a result that falls on its own
  // input.
  ScratchDir maps;
  ScratchDir out;
  fs::copy(testing::SourceDir() / "examples" / "Duel", maps / "a", fs::copy_options::recursive);
  fs::copy(testing::SourceDir() / "examples" / "Duel", maps / "b", fs::copy_options::recursive);
  // Two level files of one name given directly would both land on out/Duel.level.
  const RunResult run =
      Convert(Into(out.path(), {maps / "a" / "Duel.level", maps / "b" / "Duel.level"}));
  EXPECT_EQ(run.status, kExitMapFailed);
  EXPECT_NE(run.err.find("the result would overwrite the result of an earlier map"),
            std::string::npos);
  // The first map's result stays; just the second map is refused.
  EXPECT_TRUE(fs::exists(out / "Duel.level"));

  // Converting a folder into itself would replace its own level files.
  const std::string before = ReadFile(maps / "a" / "Duel.level");
  // Input and output are the same folder, so the result's path is that of the level file itself.
  const RunResult self = Convert(Into(maps / "a", {maps / "a"}));
  EXPECT_EQ(self.status, kExitMapFailed);
  EXPECT_NE(self.err.find("would overwrite a level file being converted"), std::string::npos);
  EXPECT_EQ(ReadFile(maps / "a" / "Duel.level"), before);
}

TEST(Converter, IntoAFolderTakesItsMapsInPathOrder) {
  ScratchDir maps;
  ScratchDir out;
  // Made out of order; "a-b" sorts after "a" and all below it, as paths do.
  for (const char* folder : {"b", "a-b", "a/z", "a"}) {
    fs::create_directories(maps / folder);
    fs::copy(testing::SourceDir() / "examples" / "Duel", maps / folder,
             fs::copy_options::recursive | fs::copy_options::skip_existing);
  }
  const RunResult run = Convert(Into(out.path(), {maps.path()}));
  ASSERT_EQ(run.status, kExitOk) << run.err;
  std::vector<std::string> listed;
  std::istringstream lines(run.out);
  // Each line's result, before the summary (a drive's colon is no end).
  for (std::string line; std::getline(lines, line);) {
    listed.push_back(line.substr(0, line.find(": ")));
  }
  const auto level = [&](const fs::path& folder) {
    return (out.path() / folder / "Duel.level").string();
  };
  EXPECT_EQ(listed, (std::vector<std::string>{level("a"), level(fs::path("a") / "z"), level("a-b"),
                                              level("b")}));

  // The generator runs in that order too: the first map's asteroids are
  // those of the map converted alone.
  ScratchDir alone;
  ASSERT_EQ(Convert(Into(alone.path(), {Example("Duel")})).status, kExitOk);
  EXPECT_EQ(ReadFile(out / "a" / "Duel.level"), ReadFile(alone / "Duel.level"));
  EXPECT_NE(ReadFile(out / "a" / "z" / "Duel.level"), ReadFile(alone / "Duel.level"));
}

// Triangle is converted once after Duel and once alone. The scripts must differ, so starting the
// generator afresh for each map would break this test.
TEST(Converter, GeneratorCarriesOnFromMapToMap) {
  ScratchDir out;
  ASSERT_EQ(Convert(Into(out / "both", {Example("Duel"), Example("Triangle")})).status, kExitOk);
  ASSERT_EQ(Convert(Into(out / "alone", {Example("Triangle")})).status, kExitOk);
  EXPECT_NE(ReadFile(out / "both" / "Triangle.level"), ReadFile(out / "alone" / "Triangle.level"));
}

TEST(Converter, MissingInputIsAFailure) {
  ScratchDir out;
  const RunResult run = Convert(Into(out.path(), {out / "nope"}));
  EXPECT_EQ(run.status, kExitMapFailed);
  // A missing path counts as one failed map, and the summary is written even when nothing was
  // converted.
  EXPECT_EQ(run.err,
            "quarvel-convert: " + (out / "nope").string() +
                ": no such level file or folder\n"
                "quarvel-convert: 0 maps converted, 1 failed: 1 no such level file or folder\n");
}

#ifndef _WIN32
// The installed executable: exit statuses and streams.
RunResult RunBinary(const std::vector<fs::path>& args, const testing::ChildSetup& setup = {}) {
  return testing::RunProgram(QUARVEL_CONVERT_BIN, args, setup);
}

// The three statuses: 0 for success, 1 for a map that failed, 2 for a wrong command line.
TEST(ConverterBinary, ExitStatuses) {
  ScratchDir out;
  const RunResult ok = RunBinary({Example("Duel"), out / "d.level"});
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_TRUE(fs::exists(out / "d.level"));

  const RunResult failed = RunBinary(
      {testing::SourceDir() / "tests/fixtures/seven_motherships/map.level", out / "s.level"});
  EXPECT_EQ(failed.status, 1);
  // Compares just the end, since the message begins with the program's name and the map's full
  // path.
  EXPECT_TRUE(failed.err.ends_with(
      "map.level:8: more than six mothership spheres (--remastered takes up to eight)\n"))
      << failed.err;
  EXPECT_FALSE(fs::exists(out / "s.level"));

  const RunResult usage = RunBinary({"--music", "nope", "a", "b"});
  EXPECT_EQ(usage.status, 2);
  // The complaint comes first and the usage text follows on the same stream.
  EXPECT_TRUE(usage.err.starts_with("quarvel-convert: unknown music")) << usage.err;
  EXPECT_NE(usage.err.find("usage: quarvel-convert"), std::string::npos);

  const RunResult version = RunBinary({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quarvel-convert " + std::string(kVersion) + "\n");
  EXPECT_EQ(RunBinary({"--help"}).status, 0);
}

TEST(ConverterBinary, RelativePathsAndNoWorkingFileBesideItself) {
  ScratchDir out;
  // A run must leave no output.tmp beside the program, wherever its results go.
  const fs::path bin_dir = fs::path(QUARVEL_CONVERT_BIN).parent_path();
  const RunResult run = RunBinary({"--into", out.path(), testing::SourceDir() / "examples"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(bin_dir / "output.tmp"));
  // Puts a file in rel so that the folder is there before the run.
  WriteFile(out / "rel" / "keep", "");
  testing::ChildSetup in_out;
  // The child starts in the scratch folder, so "rel/d.level" must be resolved from there and not
  // from the test's own current folder.
  in_out.working_folder = {out.path()};
  const RunResult relative = RunBinary({Example("Duel"), "rel/d.level"}, in_out);
  EXPECT_EQ(relative.status, 0) << relative.err;
  EXPECT_TRUE(fs::exists(out / "rel" / "d.level"));
}

#endif  // _WIN32

}  // namespace
}  // namespace quarvel::cli
