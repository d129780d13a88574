// Runs that fail late, and trees that hold more than maps: a failed run
// leaves the disk as it found it, and a run over a tree says what it skips.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/converter.h"
#include "cli/options.h"
#include "tests/support/program_run.h"
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif
#include "tests/test_support.h"

namespace quarvel::cli {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

using testing::RunResult;

// The command line's arguments, with "{dir}" standing for `dir`.
RunResult RunCommand(const fs::path& dir, const std::vector<std::string>& args) {
  // Each argument is copied so that the case's own table stays unchanged. One placeholder per
  // argument is replaced, the first; 5 is its length. With a scratch folder /tmp/x, "{dir}/map"
  // becomes "/tmp/x/map".
  std::vector<std::string> texts;
  for (std::string arg : args) {
    if (const auto at = arg.find("{dir}"); at != std::string::npos) {
      arg.replace(at, 5, dir.string());
    }
    texts.push_back(arg);
  }
  return testing::Convert(texts);
}

// Everything in `folder`, hidden files and empty folders included.
std::map<fs::path, std::string> Snapshot(const fs::path& folder) {
  // Maps each name, relative to the folder, to a text that tells its kind or holds its contents.
  // Two snapshots are equal only if no entry was added, removed, changed in kind or rewritten with
  // other bytes. Modes and times are not recorded.
  std::map<fs::path, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::path name = entry.path().lexically_relative(folder);
    // The link test has to come first: is_directory follows links, so a link to a folder would be
    // taken for a folder, and a link to a file would be read through.
    entries[name] = entry.is_symlink()     ? "link to " + fs::read_symlink(entry).string()
                    : entry.is_directory() ? "folder"
                                           : ReadFile(entry);
  }
  return entries;
}

// Gives a test its own copy of the example, which it may break or overwrite. The parent is made
// first because fs::copy does not create missing parents.
void CopyDuel(const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy(testing::SourceDir() / "examples" / "Duel", to, fs::copy_options::recursive);
}

// A map that reads whole and fails only once its script is finished: its
// camera distance is no number.
void BreakZoom(const fs::path& folder) {
  // The key must match the example's spacing exactly. If it is not found, replace gets npos and
  // throws, so a changed example cannot quietly turn the broken map into a good one.
  std::string level = ReadFile(folder / "Duel.level");
  const std::string key = "smZoomMin    10000";
  level.replace(level.find(key), key.size(), "smZoomMin    far");
  WriteFile(folder / "Duel.level", level);
}

// One failing run. The name becomes part of the test's name, so it must be unique and hold no
// spaces or punctuation.
struct LeftBehindCase {
  std::string name;
  std::vector<std::string> args;  // the map is {dir}/map/Duel.level
  bool broken_zoom;
  std::string reason;  // in standard error
  bool summary;        // the map's four lines are shown before the failure
};

class CarelessRunsLeftBehindTest : public ::testing::TestWithParam<LeftBehindCase> {};

// Runs one failing command in a folder that already holds a map and two older files, and compares
// the folder before and after. Leftover working files, new folders and lost old contents all show
// up as a difference.
TEST_P(CarelessRunsLeftBehindTest, AFailedRunLeavesTheDiskAsItWas) {
  ScratchDir dir;
  CopyDuel(dir / "map");
  if (GetParam().broken_zoom) BreakZoom(dir / "map");
  // These stand for results of earlier runs. Many cases name them as destinations, so a run that
  // replaced or removed one before failing would be caught.
  WriteFile(dir / "old.level", "mine");
  WriteFile(dir / "old.svg", "my picture");
  // Taken after the whole setup, including the broken zoom, so that any difference comes from the
  // run.
  const auto before = Snapshot(dir.path());

  const RunResult run = RunCommand(dir.path(), GetParam().args);
  EXPECT_EQ(run.status, kExitMapFailed) << run.err;
  EXPECT_NE(run.err.find(GetParam().reason), std::string::npos) << run.err;
  // Compares two truths, so the summary must be missing where the case says false, not merely
  // present where it says true.
  EXPECT_EQ(run.out.find("Starting points found") != std::string::npos, GetParam().summary)
      << run.out;
  EXPECT_EQ(Snapshot(dir.path()), before);
}

const LeftBehindCase kLeftBehindCases[] = {
    LeftBehindCase{"PreviewInAMissingFolder",
                   {"--preview", "{dir}/nodir/p.svg", "{dir}/map/Duel.level", "{dir}/old.level"},
                   false,
                   "p.svg: cannot save",
                   false},
    LeftBehindCase{
        "PreviewInAMissingFolderUnderNewFolders",
        {"--preview", "{dir}/nodir/p.svg", "{dir}/map/Duel.level", "{dir}/new/a/b/out.level"},
        false,
        "p.svg: cannot save",
        false},
#ifndef _WIN32
    LeftBehindCase{"PreviewOntoADevice",
                   {"--preview", "/dev/null", "{dir}/map/Duel.level", "{dir}/old.level"},
                   false,
                   "/dev/null: cannot save: not a regular file",
                   false},
#endif
    LeftBehindCase{"PreviewOntoAFileOfTheMap",
                   {"--preview", "{dir}/map/Mothership_0.missphere", "{dir}/map/Duel.level",
                    "{dir}/old.level"},
                   false,
                   "the preview would overwrite a file of the map",
                   false},
    LeftBehindCase{"ResultOntoAFileOfTheMap",
                   {"{dir}/map/Duel.level", "{dir}/map/ResourceSphere_1.missphere"},
                   false,
                   "the destination is a file of the opened map",
                   false},
    LeftBehindCase{"ExportFailsWithAPreview",
                   {"--preview", "{dir}/old.svg", "{dir}/map/Duel.level", "{dir}/old.level"},
                   true,
                   "smZoomMin",
                   true},
    LeftBehindCase{"ExportFailsUnderNewFolders",
                   {"{dir}/map/Duel.level", "{dir}/new/a/b/out.level"},
                   true,
                   "smZoomMin",
                   true},
    LeftBehindCase{"ExportFailsUnderDotFolders",
                   {"{dir}/map/Duel.level", "{dir}/new1/../new2/./out.level"},
                   true,
                   "smZoomMin",
                   true},
    // A map of many that fails is its failure alone, without a summary.
    LeftBehindCase{"ExportFailsIntoANewFolder",
                   {"--previews", "--into", "{dir}/res/./sub", "{dir}/map"},
                   true,
                   "smZoomMin",
                   false}};

// Names each test after its case instead of its index, so a failure reads as, for example,
// PreviewOntoADevice.
INSTANTIATE_TEST_SUITE_P(Causes, CarelessRunsLeftBehindTest, ::testing::ValuesIn(kLeftBehindCases),
                         [](const auto& test) { return test.param.name; });

// "." and ".." before folders that do not exist yet are taken as mkdir -p
// takes them.
struct DotFolderCase {
  // Used as the test's name, so letters and digits only.
  std::string name;
  std::vector<std::string> args;
  fs::path result;  // relative to the scratch folder
};

class CarelessRunsDotFolderTest : public ::testing::TestWithParam<DotFolderCase> {};

// The argument holds the dots while the check reads the plain resolved name, so a script saved
// anywhere else fails the test. The function name looked for marks a converted script.
TEST_P(CarelessRunsDotFolderTest, SavesWhereTheSystemResolvesTheName) {
  ScratchDir dir;
  CopyDuel(dir / "map");
  const RunResult run = RunCommand(dir.path(), GetParam().args);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_NE(ReadFile(dir.path() / GetParam().result).find("function DetermChunk()"),
            std::string::npos);
}

// On POSIX systems new1/../new2 can be walked only while new1 exists, although the result ends up
// in new2. The --into case puts the dot in the output folder instead, and the map's own file name
// is added after it.
INSTANTIATE_TEST_SUITE_P(
    Names, CarelessRunsDotFolderTest,
    ::testing::Values(
        DotFolderCase{"Dot", {"{dir}/map/Duel.level", "{dir}/a/./b/out.level"}, "a/b/out.level"},
        DotFolderCase{
            "DotDot", {"{dir}/map/Duel.level", "{dir}/new1/../new2/out.level"}, "new2/out.level"},
        DotFolderCase{
            "IntoWithADot", {"--into", "{dir}/res/./sub", "{dir}/map"}, "res/sub/Duel.level"}),
    [](const auto& test) { return test.param.name; });

// An input tree for --into, made in `dir`; returns the arguments.
struct TreeCase {
  std::string name;
  // A function and not ready data, because the tree can be made only once the test has its scratch
  // folder.
  std::function<std::vector<std::string>(const fs::path& dir)> make;
  int status;
  std::vector<std::string> said;                             // each in standard error
  // Left null where the status and the messages say enough.
  std::function<void(const fs::path& dir)> check = nullptr;  // what the run must leave
};

class CarelessRunsInputTreeTest : public ::testing::TestWithParam<TreeCase> {};

// Builds the case's tree, converts it and checks the status, the messages and then the disk. The
// messages are looked for one by one, so their order is not tested.
TEST_P(CarelessRunsInputTreeTest, SaysWhatItSkipsAndWritesNoInput) {
  ScratchDir dir;
  std::vector<std::string> args;
  // Making links may be refused, for example to an ordinary user on Windows. That says nothing
  // about the converter, so the case is skipped, not failed.
  try {
    args = GetParam().make(dir.path());
  } catch (const fs::filesystem_error& error) {
    GTEST_SKIP() << "cannot make the tree here: " << error.what();
  }
  const RunResult run = RunCommand(dir.path(), args);
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  for (const std::string& text : GetParam().said) {
    EXPECT_NE(run.err.find(text), std::string::npos) << "no \"" << text << "\" in\n" << run.err;
  }
  // Calling an empty std::function throws, hence the test before the call.
  if (GetParam().check) GetParam().check(dir.path());
}

// Makes a real script with the converter itself, so the cases that need one follow its present
// output instead of a stored sample. The text is returned because the scratch folder lasts only as
// long as this call.
std::string ConvertedScript() {
  ScratchDir dir;
  CopyDuel(dir / "map");
  RunCommand(dir.path(), {"{dir}/map/Duel.level", "{dir}/script.level"});
  return ReadFile(dir / "script.level");
}

const TreeCase kTreeCases[] = {
    // Map A's result would replace map B's mission file.
    TreeCase{"LinkInTheOutputFolder",
             [](const fs::path& dir) {
               CopyDuel(dir / "in" / "A");
               CopyDuel(dir / "in" / "B");
               fs::create_directories(dir / "out" / "A");
               // A relative link is resolved from the folder that holds it, here out/A, so two
               // steps up lead to the scratch folder. The link stands exactly where the result of
               // in/A is due.
               fs::create_symlink("../../in/B/Mothership_0.missphere",
                                  dir / "out" / "A" / "Duel.level");
               return std::vector<std::string>{"--into", "{dir}/out", "{dir}/in"};
             },
             kExitMapFailed,
             {"A/Duel.level: the result would be written through a symbolic link in the "
              "output folder: ",
              "1 map converted, 1 failed"},
             [](const fs::path& dir) {
               // Map B's file must still equal the example's, and the link must still be a link:
               // the run may neither write through it nor replace it. Map B itself converts, which
               // gives the one success in the summary.
               EXPECT_EQ(
                   ReadFile(dir / "in" / "B" / "Mothership_0.missphere"),
                   ReadFile(testing::SourceDir() / "examples" / "Duel" / "Mothership_0.missphere"));
               EXPECT_TRUE(fs::is_symlink(dir / "out" / "A" / "Duel.level"));
             }},
    TreeCase{"LinkedFolderInTheOutputFolder",
             [](const fs::path& dir) {
               CopyDuel(dir / "in" / "A");
               fs::create_directories(dir / "out");
               // Here the folder is the link, so out/A/Duel.level is really in/A/Duel.level, the
               // very map being read.
               fs::create_directory_symlink("../in/A", dir / "out" / "A");
               return std::vector<std::string>{"--into", "{dir}/out", "{dir}/in"};
             },
             kExitMapFailed,
             {"written through a symbolic link in the output folder: "},
             [](const fs::path& dir) {
               // The input level must be unchanged, as a write through the linked folder would
               // have put the script in its place.
               EXPECT_EQ(ReadFile(dir / "in" / "A" / "Duel.level"),
                         ReadFile(testing::SourceDir() / "examples" / "Duel" / "Duel.level"));
             }},
    TreeCase{"LinkToAMapFolder",
             [](const fs::path& dir) {
               // Two maps can be reached from the input, one of them only through a link. Only the
               // real one is converted, and the skipped link counts as no failure, so the status
               // stays kExitOk.
               CopyDuel(dir / "in" / "real");
               CopyDuel(dir / "elsewhere" / "Duel");
               fs::create_directory_symlink(dir / "elsewhere" / "Duel", dir / "in" / "linked");
               return std::vector<std::string>{"--into", "{dir}/out", "{dir}/in"};
             },
             kExitOk,
             {"linked: skipped: a symbolic link to a folder is not followed",
              "1 map converted, 0 failed"}},
    TreeCase{"EmptyFolder",
             [](const fs::path& dir) {
               // A folder without any map is itself the one failure counted. The output folder
               // must not appear, since nothing was there to save.
               fs::create_directories(dir / "in");
               return std::vector<std::string>{"--into", "{dir}/out", "{dir}/in"};
             },
             kExitMapFailed,
             {"in: no level file in this folder", "0 maps converted, 1 failed"},
             [](const fs::path& dir) { EXPECT_FALSE(fs::exists(dir / "out")); }},
    TreeCase{"OnlyALinkToAFolder",
             [](const fs::path& dir) {
               // The skipped link leaves no map at all, so both messages are due: one for the link
               // and one for the folder.
               CopyDuel(dir / "elsewhere" / "Duel");
               fs::create_directories(dir / "in");
               fs::create_directory_symlink(dir / "elsewhere" / "Duel", dir / "in" / "linked");
               return std::vector<std::string>{"--into", "{dir}/out", "{dir}/in"};
             },
             kExitMapFailed,
             {"linked: skipped: a symbolic link to a folder is not followed",
              "in: no level file in this folder"}},
    TreeCase{"EntriesThatAreNoFiles",
             [](const fs::path& dir) {
               // Puts a good map beside entries that carry a level file's extension but cannot be
               // read as one. The pipe is skipped without being counted, while the dangling link
               // is the one failure.
               CopyDuel(dir / "in" / "Duel");
               fs::create_symlink("nowhere.level", dir / "in" / "dangling.level");
#ifndef _WIN32
               // Opening a pipe to read blocks until something opens it to write, so a run that
               // tried would hang. mkfifo reports through errno; throwing the same exception type
               // as the fs calls lets the test skip here too.
               if (mkfifo((dir / "in" / "fifo.level").c_str(), 0600) != 0) {
                 throw fs::filesystem_error("mkfifo",
                                            std::error_code(errno, std::generic_category()));
               }
#endif
               return std::vector<std::string>{"--into", "{dir}/out", "{dir}/in"};
             },
             kExitMapFailed,
             {
#ifndef _WIN32
                 "fifo.level: skipped: not a regular file",
#endif
                 "dangling.level: cannot read the level file: ", "1 map converted, 1 failed"}},
    // The output folder chosen is a map folder of the input.
    TreeCase{"OutputFolderHoldsAMap",
             [](const fs::path& dir) {
               // Results keep their path below the input folder: x/A/Duel.level is A/Duel.level
               // there, so under the output folder x/A it becomes x/A/A/Duel.level and does not
               // touch the map. The count of one shows that the new script is not taken for a
               // further input.
               CopyDuel(dir / "x" / "A");
               return std::vector<std::string>{"--into", "{dir}/x/A", "{dir}/x"};
             },
             kExitOk,
             {"1 map converted, 0 failed"},
             [](const fs::path& dir) {
               EXPECT_NE(ReadFile(dir / "x" / "A" / "A" / "Duel.level").find("DetermChunk"),
                         std::string::npos);
             }},
    TreeCase{"ScriptSavedBesideItsMap",
             [](const fs::path& dir) {
               CopyDuel(dir / "in" / "Duel");
               // The script lies in the map's folder under another name, as after a conversion
               // saved in place. It is counted apart from maps and failures, so the run still
               // succeeds.
               WriteFile(dir / "in" / "Duel" / "Duel_hw2.level", ConvertedScript());
               return std::vector<std::string>{"--into", "{dir}/out", "{dir}/in"};
             },
             kExitOk,
             {"Duel_hw2.level: skipped: a Homeworld 2 level script, not a Homeworld map",
              "1 map converted, 1 Homeworld 2 script skipped, 0 failed"},
             [](const fs::path& dir) {
               EXPECT_FALSE(fs::exists(dir / "out" / "Duel" / "Duel_hw2.level"));
             }},
    // A folder of results given as the input by mistake.
    TreeCase{"OnlyScripts",
             [](const fs::path& dir) {
               // Unlike a script beside a map, this leaves nothing to convert. The script is
               // counted as skipped, and the folder as the one failure.
               WriteFile(dir / "in" / "Duel.level", ConvertedScript());
               return std::vector<std::string>{"--into", "{dir}/out", "{dir}/in"};
             },
             kExitMapFailed,
             {"Duel.level: skipped: a Homeworld 2 level script",
              "in: no Homeworld map here, only Homeworld 2 level scripts",
              "0 maps converted, 1 Homeworld 2 script skipped, 1 failed"},
             [](const fs::path& dir) { EXPECT_FALSE(fs::exists(dir / "out")); }},
};

INSTANTIATE_TEST_SUITE_P(Trees, CarelessRunsInputTreeTest, ::testing::ValuesIn(kTreeCases),
                         [](const auto& test) { return test.param.name; });

// One script named as the map gives a message that says what it is.
TEST(CarelessRunsHomeworld2Script, AsTheOnlyMapIsNamedForWhatItIs) {
  ScratchDir dir;
  // Given directly, a script is an error and not something to skip.
  WriteFile(dir / "script.level", ConvertedScript());
  const RunResult run = RunCommand(dir.path(), {"{dir}/script.level", "{dir}/out.level"});
  EXPECT_EQ(run.status, kExitMapFailed);
  // Compares the whole stream, so an added summary line would fail the test as well.
  EXPECT_EQ(run.err, "quarvel-convert: " + dir.path().string() + "/script.level" +
                         ": a Homeworld 2 level script, not a Homeworld map\n");
  EXPECT_FALSE(fs::exists(dir / "out.level"));
}

#ifndef _WIN32
// The folder `top`/`step`/`step`/... with `depth` steps, made and opened one
// step at a time, as no whole name reaches it.
int OpenDeep(const fs::path& top, const std::string& step, int depth) {
  // Returns an open folder that the caller must close, or -1. Each step is opened relative to the
  // one before, so no name passed to the system is longer than `top` or one step. If `top` cannot
  // be opened, the loop does not run and -1 is returned.
  int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
  for (int k = 0; k < depth && fd >= 0; ++k) {
    // A folder that already exists is fine and is walked into.
    if (mkdirat(fd, step.c_str(), 0700) != 0 && errno != EEXIST) {
      close(fd);
      return -1;
    }
    const int next = openat(fd, step.c_str(), O_RDONLY | O_DIRECTORY);
    // The parent is closed whether or not the step opened, so at most two descriptors are held at
    // once. A failed openat leaves -1, which ends the loop.
    close(fd);
    fd = next;
  }
  return fd;
}

// Returns nothing because ASSERT_GE may leave only a void function. It ends this call and marks
// the test as failed, but the caller goes on.
void WriteAt(int folder, const fs::path& name, const std::string& contents) {
  const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0) << name;
  EXPECT_EQ(write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
  close(fd);
}

std::string ReadAt(int folder, const fs::path& name) {
  std::string contents;
  const int fd = openat(folder, name.c_str(), O_RDONLY);
  // A missing file reads as empty, so the caller's search for expected text fails instead of the
  // read.
  if (fd < 0) return contents;
  char buffer[4096];
  // Stops at 0, the end of the file, and at -1, an error; what was read until then is kept.
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    contents.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return contents;
}

// Relative names work under a current folder too deep for its whole name to
// open: the system is walked there one folder at a time.
TEST(CarelessRunsDeepCurrentFolder, RelativeNamesConvert) {
  ScratchDir dir;
  // 200 characters stay below the usual limit of 255 for one name, while 25 such steps make over
  // 5000, past the 4096 that Linux allows for a whole path.
  const std::string step(200, 'd');
  constexpr int kDepth = 25;
  const int deep = OpenDeep(dir.path(), step, kDepth);
  ASSERT_GE(deep, 0) << "cannot make the deep folder";
  ASSERT_EQ(mkdirat(deep, "m", 0700), 0);
  const int map = openat(deep, "m", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(map, 0);
  // The map's files are copied one by one through the descriptor, since fs::copy would need the
  // full name of the target.
  for (const auto& entry : fs::directory_iterator(testing::SourceDir() / "examples" / "Duel")) {
    WriteAt(map, entry.path().filename(), ReadFile(entry.path()));
  }
  close(map);

  testing::ChildSetup setup;
  // The list holds the folders to enter in turn: first the scratch folder, then the 25 steps. It
  // is filled with kDepth + 1 steps and the first is then overwritten.
  setup.working_folder.assign(kDepth + 1, step);
  setup.working_folder.front() = dir.path();
  const RunResult run =
      testing::RunProgram(QUARVEL_CONVERT_BIN, {"m/Duel.level", "out.level"}, setup);
  // Read through the descriptor that is still open, as no full name would reach the file. The
  // checks below do not end the test, so the removal at its end runs even when they fail.
  const std::string script = ReadAt(deep, "out.level");
  close(deep);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("2 Starting points found"), std::string::npos) << run.out;
  EXPECT_NE(script.find("levelDesc = "), std::string::npos) << script.substr(0, 64);
  // Too deep for a removal by whole names.
  testing::RunProgram("/bin/rm", {"-rf", dir.path() / step});
}
#endif

}  // namespace
}  // namespace quarvel::cli
