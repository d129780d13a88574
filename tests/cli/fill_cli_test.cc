// quarvel-convert --fill: one map, many with --into, a pack with
// --remastered; the same bytes at any --jobs, alone and among others.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/converter.h"
#include "cli/options.h"
#include "tests/support/program_run.h"
#include "tests/test_support.h"

namespace quarvel::cli {
namespace {

namespace fs = std::filesystem;
using testing::Convert;
using testing::ReadFile;
using testing::RunResult;
using testing::ScratchDir;

fs::path Examples() { return testing::SourceDir() / "examples"; }

std::string Path(const fs::path& path) { return path.string(); }

RunResult Quarvel(const std::vector<std::string>& args) { return Convert(args); }

TEST(FillCli, ParsesTheOption) {
  std::string error;
  const std::vector<std::string_view> args = {"--fill", "a.level", "b.level"};
  const auto options = ParseOptions(args, error);
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->fill);
  const std::vector<std::string_view> plain = {"a.level", "b.level"};
  EXPECT_FALSE(ParseOptions(plain, error)->fill);
  EXPECT_NE(HelpText().find("--fill"), std::string::npos);
  EXPECT_NE(UsageText().find("[--fill]"), std::string::npos);
}

TEST(FillCli, FillsOneMapWithTheSameBytesForAnyJobs) {
  ScratchDir out;
  std::string first;
  for (const char* jobs : {"1", "8"}) {
    const RunResult run =
        Quarvel({"--fill", "--jobs", jobs, Path(Examples() / "Duel" / "Duel.level"),
                 Path(out / "duel.level")});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out,
              "2 Starting points found\n5 Asteroids found\n2 Dust clouds found\n1 Nebulas found\n"
              "61 objects placed\n");
    const std::string script = ReadFile(out / "duel.level");
    EXPECT_NE(script.find("\r\n  -- ResourceSphere_1.missphere:3: 15 objects\r\n  add"),
              std::string::npos);
    if (first.empty()) first = script;
    EXPECT_TRUE(script == first) << jobs;
  }
  // Without the option, the script of old.
  ASSERT_EQ(Quarvel({Path(Examples() / "Duel" / "Duel.level"), Path(out / "plain.level")}).status,
            kExitOk);
  EXPECT_EQ(ReadFile(out / "plain.level").find("  --"), std::string::npos);
}

// A map's bytes depend on nothing but the map: the same alone as among the
// others of a folder, at any --jobs, as a plain script and in a pack.
TEST(FillCli, GivesEachMapTheSameBytesAloneAndInAFolder) {
  for (const bool remastered : {false, true}) {
    SCOPED_TRACE(remastered ? "pack" : "scripts");
    ScratchDir out;
    std::vector<std::string> first;
    for (const char* jobs : {"1", "8"}) {
      std::vector<std::string> args = {"--fill", "--jobs",         jobs,
                                       "--into", Path(out / jobs), Path(Examples())};
      if (remastered) args.insert(args.begin(), "--remastered");
      const RunResult run = Convert(args);
      ASSERT_EQ(run.status, kExitOk) << run.err;
      EXPECT_NE(run.out.find(remastered ? ", 61 objects placed, 0 derelicts placed, 0 left out\n"
                                        : ", 61 objects placed\n"),
                std::string::npos)
          << run.out;
    }
    for (const std::string name : {"Duel", "Outpost", "Triangle"}) {
      std::vector<std::string> args = {"--fill", Path(Examples() / name / (name + ".level")),
                                       Path(out / ("alone_" + name))};
      if (remastered) args.insert(args.begin(), "--remastered");
      ASSERT_EQ(Convert(args).status, kExitOk) << name;
    }
    const auto scripts = [](const fs::path& folder) {
      std::vector<std::string> all;
      for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".level") all.push_back(ReadFile(entry.path()));
      }
      std::sort(all.begin(), all.end());
      return all;
    };
    const std::vector<std::string> one = scripts(out / "1");
    ASSERT_EQ(one.size(), 3U);
    EXPECT_TRUE(scripts(out / "8") == one);
    std::vector<std::string> alone;
    for (const std::string name : {"Duel", "Outpost", "Triangle"}) {
      const fs::path result = out / ("alone_" + name);
      if (remastered) {
        for (std::string& script : scripts(result)) alone.push_back(std::move(script));
      } else {
        alone.push_back(ReadFile(result));
      }
    }
    std::sort(alone.begin(), alone.end());
    EXPECT_TRUE(alone == one);
    EXPECT_EQ(one.front().find("_MP\"") != std::string::npos, remastered);
  }
}

// What stops the game stops the conversion, in this mode only.
TEST(FillCli, FailsWhereTheGameStops) {
  ScratchDir maps;
  fs::copy(Examples() / "Duel", maps / "Duel");
  fs::remove(maps / "Duel" / "AsteroidLong.dist");
  const std::string level = Path(maps / "Duel" / "Duel.level");
  const RunResult run = Quarvel({"--fill", level, Path(maps / "out.level")});
  EXPECT_EQ(run.status, kExitMapFailed);
  EXPECT_EQ(run.err, "quarvel-convert: " + Path(maps / "Duel" / "ResourceSphere_1.missphere") +
                         ":6: distribution file not found: AsteroidLong.dist\n");
  EXPECT_FALSE(fs::exists(maps / "out.level"));
  EXPECT_EQ(Quarvel({level, Path(maps / "out.level")}).status, kExitOk);
}

}  // namespace
}  // namespace quarvel::cli
