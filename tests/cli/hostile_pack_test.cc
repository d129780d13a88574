// Packs for the Remastered edition made where they must not go: a list
// through a link, onto a map's file, onto a folder or under a picture, one
// map named twice, and a list that cannot be saved at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cli/converter.h"
#include "tests/support/program_run.h"
#include "tests/test_support.h"

namespace quarvel::cli {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunResult;
using testing::ScratchDir;
using testing::WriteFile;

const fs::path kMultiplayer = fs::path("LevelData") / "Multiplayer";
const fs::path kList = kMultiplayer / "quarvel_converted.levels";
const fs::path kScripts = kMultiplayer / "quarvel_converted";
constexpr const char* kDuelScript = "2p_Duel_in_the_Rift.level";
constexpr const char* kDuelThumbnail = "2p_Duel_in_the_Rift_thumb.tga";

fs::path Duel(const std::string& file) { return testing::SourceDir() / "examples" / "Duel" / file; }

void CopyDuel(const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy(testing::SourceDir() / "examples" / "Duel", to, fs::copy_options::recursive);
}

// The command line's arguments, with "{dir}" standing for `dir`.
RunResult RunCommand(const fs::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> texts;
  for (std::string arg : args) {
    if (const auto at = arg.find("{dir}"); at != std::string::npos) {
      arg.replace(at, 5, dir.string());
    }
    texts.push_back(arg);
  }
  return testing::Convert(texts);
}

struct PackCase {
  std::string name;
  // Makes the maps and the pack's folder in `dir`; returns the arguments.
  std::function<std::vector<std::string>(const fs::path& dir)> make;
  int status;
  std::vector<std::string> said;  // each in standard error
  std::function<void(const fs::path& dir, const RunResult& run)> check;
};

void PrintTo(const PackCase& c, std::ostream* os) { *os << c.name; }

class HostilePackTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(HostilePackTest, NoFileIsLostAndTheRunSaysWhy) {
  ScratchDir dir;
  std::vector<std::string> args;
  try {
    args = GetParam().make(dir.path());
  } catch (const fs::filesystem_error& error) {
    GTEST_SKIP() << "cannot make the pack's folder here: " << error.what();
  }
  const RunResult run = RunCommand(dir.path(), args);
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  for (const std::string& text : GetParam().said) {
    EXPECT_NE(run.err.find(text), std::string::npos) << "no \"" << text << "\" in\n" << run.err;
  }
  GetParam().check(dir.path(), run);
}

// The list's line of the one map Duel, and of nothing else.
void ListsDuelOnce(const fs::path& pack) {
  const std::string list = ReadFile(pack / kList);
  const std::size_t at = list.find("Name = \"2p_Duel_in_the_Rift\"");
  EXPECT_NE(at, std::string::npos) << list;
  EXPECT_EQ(list.find("Name = ", at + 1), std::string::npos) << list;
}

const PackCase kPackCases[] = {
    PackCase{"ListThroughALinkToTheMapsLevelFile",
             [](const fs::path& dir) {
               CopyDuel(dir / "m");
               fs::create_directories(dir / "pack" / kMultiplayer);
               fs::create_symlink("../../../m/Duel.level", dir / "pack" / kList);
               return std::vector<std::string>{"--remastered", "--into", "{dir}/pack", "{dir}/m"};
             },
             kExitMapFailed,
             {"quarvel_converted.levels: the pack's list would be written through a symbolic "
              "link in the output folder: ",
              "quarvel-convert: 0 maps converted, 1 failed: 1 the pack's list would be written "
              "through a symbolic link in the output folder\n"},
             [](const fs::path& dir, const RunResult&) {
               EXPECT_EQ(ReadFile(dir / "m" / "Duel.level"), ReadFile(Duel("Duel.level")));
               EXPECT_TRUE(fs::is_symlink(dir / "pack" / kList));
               EXPECT_FALSE(fs::exists(dir / "pack" / kScripts));
             }},
    PackCase{"ListThroughALinkOutOfThePack",
             [](const fs::path& dir) {
               CopyDuel(dir / "m");
               WriteFile(dir / "mine.txt", "mine");
               fs::create_directories(dir / "pack" / kMultiplayer);
               fs::create_symlink(dir / "mine.txt", dir / "pack" / kList);
               return std::vector<std::string>{"--remastered", "{dir}/m/Duel.level", "{dir}/pack"};
             },
             kExitMapFailed,
             {"the pack's list would be written through a symbolic link in the output folder: "},
             [](const fs::path& dir, const RunResult& run) {
               EXPECT_EQ(ReadFile(dir / "mine.txt"), "mine");
               EXPECT_EQ(run.out, "");
               EXPECT_FALSE(fs::exists(dir / "pack" / kScripts));
             }},
    // The level file given is where the list goes.
    PackCase{"ListOntoTheLevelFile",
             [](const fs::path& dir) {
               CopyDuel(dir / "pack" / kMultiplayer);
               fs::rename(dir / "pack" / kMultiplayer / "Duel.level", dir / "pack" / kList);
               return std::vector<std::string>{"--remastered", "{dir}/pack/" + kList.string(),
                                               "{dir}/pack"};
             },
             kExitMapFailed,
             {"quarvel_converted.levels: the pack's list would overwrite a level file being "
              "converted"},
             [](const fs::path& dir, const RunResult&) {
               EXPECT_EQ(ReadFile(dir / "pack" / kList), ReadFile(Duel("Duel.level")));
               EXPECT_FALSE(fs::exists(dir / "pack" / kScripts));
             }},
    // Known only once the map is read: the list goes again, the map's
    // script stays, and nothing reads as listed.
    PackCase{"ListOntoAMissionFile",
             [](const fs::path& dir) {
               const fs::path maps = dir / "pack" / kMultiplayer;
               CopyDuel(maps);
               fs::rename(maps / "Mothership_0.missphere", maps / "quarvel_converted.levels");
               std::string level = ReadFile(maps / "Duel.level");
               level.replace(level.find("Mothership_0.missphere"), 22, "quarvel_converted.levels");
               WriteFile(maps / "Duel.level", level);
               return std::vector<std::string>{
                   "--remastered", "--into", "{dir}/pack",
                   "{dir}/pack/" + (kMultiplayer / "Duel.level").string()};
             },
             kExitMapFailed,
             {"quarvel_converted.levels: the pack's list would overwrite a file of a map of this "
              "run: ",
              "quarvel-convert: 1 map converted, not listed (the pack's list was not saved), 1 "
              "failed: 1 the pack's list would overwrite a file of a map of this run\n"},
             [](const fs::path& dir, const RunResult&) {
               EXPECT_EQ(ReadFile(dir / "pack" / kList), ReadFile(Duel("Mothership_0.missphere")));
             }},
    PackCase{"ListIsAFolder",
             [](const fs::path& dir) {
               CopyDuel(dir / "m");
               fs::create_directories(dir / "pack" / kList);
               return std::vector<std::string>{"--remastered", "--into", "{dir}/pack", "{dir}/m"};
             },
             kExitMapFailed,
             {"quarvel_converted.levels: the pack's list names a folder, not a file\n",
              "quarvel-convert: 0 maps converted, 1 failed: 1 the pack's list names a folder, "
              "not a file\n"},
             [](const fs::path& dir, const RunResult& run) {
               EXPECT_EQ(run.out, "");
               EXPECT_FALSE(fs::exists(dir / "pack" / kScripts));
             }},
    // Refused by the save itself, once the maps are done: the failure is
    // counted, and the map is not said to be in the pack.
    PackCase{"ListCannotBeSaved",
             [](const fs::path& dir) {
               CopyDuel(dir / "m");
               WriteFile(dir / "pack" / kList, "the old list");
               fs::permissions(dir / "pack" / kList, fs::perms::owner_read);
               return std::vector<std::string>{"--remastered", "--into", "{dir}/pack", "{dir}/m"};
             },
             kExitMapFailed,
             {"quarvel_converted.levels: cannot save: ",
              "quarvel-convert: 1 map converted, not listed (the pack's list was not saved), 1 "
              "failed: 1 cannot save\n"},
             [](const fs::path& dir, const RunResult&) {
               EXPECT_EQ(ReadFile(dir / "pack" / kList), "the old list");
             }},
    PackCase{"OneMapsListCannotBeSaved",
             [](const fs::path& dir) {
               CopyDuel(dir / "m");
               WriteFile(dir / "pack" / kList, "the old list");
               fs::permissions(dir / "pack" / kList, fs::perms::owner_read);
               return std::vector<std::string>{"--remastered", "{dir}/m/Duel.level", "{dir}/pack"};
             },
             kExitMapFailed,
             {"quarvel_converted.levels: cannot save: "},
             [](const fs::path& dir, const RunResult& run) {
               EXPECT_EQ(run.out.find("Saved as"), std::string::npos) << run.out;
               EXPECT_EQ(ReadFile(dir / "pack" / kList), "the old list");
             }},
    PackCase{"PictureAimedAtTheList",
             [](const fs::path& dir) {
               CopyDuel(dir / "m");
               return std::vector<std::string>{"--remastered", "--preview",
                                               "{dir}/pack/" + kList.string(), "{dir}/m/Duel.level",
                                               "{dir}/pack"};
             },
             kExitMapFailed,
             {"Duel.level: the preview would overwrite the pack's list: "},
             [](const fs::path& dir, const RunResult&) { EXPECT_FALSE(fs::exists(dir / "pack")); }},
    PackCase{"PreviewOverTheLobbyPicture",
             [](const fs::path& dir) {
               CopyDuel(dir / "m");
               return std::vector<std::string>{
                   "--remastered", "--preview",
                   "{dir}/pack/" + (kScripts / kDuelThumbnail).generic_string(),
                   "{dir}/m/Duel.level", "{dir}/pack"};
             },
             kExitMapFailed,
             {"Duel.level: the preview would overwrite a level file or a result: "},
             [](const fs::path& dir, const RunResult&) { EXPECT_FALSE(fs::exists(dir / "pack")); }},
    PackCase{"OneLevelFileNamedTwice",
             [](const fs::path& dir) {
               CopyDuel(dir / "m");
               return std::vector<std::string>{"--remastered", "--into", "{dir}/pack",
                                               "{dir}/m/Duel.level", "{dir}/m/Duel.level"};
             },
             kExitMapFailed,
             {"Duel.level: the level file was named already in this run: ",
              "quarvel-convert: 1 map converted, 1 failed: 1 the level file was named already in "
              "this run\n"},
             [](const fs::path& dir, const RunResult&) {
               ListsDuelOnce(dir / "pack");
               std::set<std::string> names;
               for (const auto& entry : fs::directory_iterator(dir / "pack" / kScripts)) {
                 names.insert(entry.path().filename().string());
               }
               EXPECT_EQ(names, (std::set<std::string>{kDuelScript, kDuelThumbnail}));
             }},
    PackCase{"OneLevelFileInAFolderAndByItself",
             [](const fs::path& dir) {
               CopyDuel(dir / "m");
               fs::create_directory_symlink(dir / "m", dir / "linked");
               return std::vector<std::string>{"--remastered", "--into", "{dir}/pack", "{dir}/m",
                                               "{dir}/linked/Duel.level"};
             },
             kExitMapFailed,
             {"linked/Duel.level: the level file was named already in this run: "},
             [](const fs::path& dir, const RunResult&) { ListsDuelOnce(dir / "pack"); }},
};

INSTANTIATE_TEST_SUITE_P(Runs, HostilePackTest, ::testing::ValuesIn(kPackCases),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace quarvel::cli
