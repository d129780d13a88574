// quarvel-convert itself with folder and file names beyond ASCII, as a user
// gives them: the same bytes as for an ASCII path, results under the names
// asked for, and messages that show the names as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/program_run.h"
#include "tests/test_support.h"

namespace quarvel::cli {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunProgram;
using testing::RunResult;
using testing::ScratchDir;

// Set at build time through the macro, so the tests start the built program as a child process and
// its arguments pass through a real command line.
const fs::path kConverter = QUARVEL_CONVERT_BIN;

// The letters of the names, written once as UTF-8.
fs::path Name(const char8_t* utf8) { return fs::path(utf8); }

// The example Duel, copied to `folder` with its level file named `level`.
fs::path CopyDuel(const fs::path& folder, const fs::path& level) {
  const fs::path source = testing::SourceDir() / "examples" / "Duel";
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(source)) {
    // Just the level file is renamed. The level refers to its mission files by name,
    // Mothership_1.missphere among them, so those copies must keep their names.
    const fs::path name = entry.path().filename() == "Duel.level" ? level : entry.path().filename();
    // Without copy options an existing target makes this throw, so a test must not copy twice into
    // one folder.
    fs::copy_file(entry.path(), folder / name);
  }
  return folder / level;
}

// A user's folder, a map folder and a level file named beyond ASCII.
class UnicodePathsTest : public ::testing::Test {
 protected:
  // Converts an all-ASCII copy first; its script and standard output are what the other runs are
  // measured against. The check is an EXPECT because the ASSERT macros return from the function,
  // which a constructor does not allow.
  UnicodePathsTest() {
    ascii_level_ = CopyDuel(dir_ / "ascii" / "Duel", "Duel.level");
    const RunResult ascii = RunProgram(kConverter, {ascii_level_, dir_ / "ascii" / "out.level"});
    EXPECT_EQ(ascii.status, 0) << ascii.err;
    ascii_script_ = ReadFile(dir_ / "ascii" / "out.level");
    ascii_out_ = ascii.out;
  }

  // Must stay declared above user_, whose initializer calls dir_.path(); members are built in the
  // order of their declaration.
  ScratchDir dir_;
  const fs::path user_ = dir_.path() / Name(u8"Jos\u00e9");
  fs::path ascii_level_;
  std::string ascii_script_;
  std::string ascii_out_;
};

// The map_folder text may hold a slash and so name nested folders, as the EveryKind case does.
struct Case {
  const char* name;
  const char8_t* map_folder;
  const char8_t* level;
  const char8_t* output_folder;
  const char8_t* output;
};

class UnicodePathsMapTest : public UnicodePathsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(UnicodePathsMapTest, ConvertsToTheSameBytesAsForAnAsciiPath) {
  const Case& c = GetParam();
  const fs::path level = CopyDuel(user_ / Name(c.map_folder), Name(c.level));
  const fs::path output = user_ / Name(c.output_folder) / Name(c.output);
  // The output folder may be new, as in FileName, or the map's own, as in LatinFolder, where this
  // call changes nothing.
  fs::create_directories(output.parent_path());
  const RunResult run = RunProgram(kConverter, {level, output});
  EXPECT_EQ(run.status, 0) << run.err;
  // The names differ from the ASCII run's, so equal output also means that none of them is printed
  // here.
  EXPECT_EQ(run.out, ascii_out_);
  EXPECT_EQ(ReadFile(output), ascii_script_);
  // Nothing was written under another spelling of a name.
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(output.parent_path())) {
    files += entry.is_regular_file() && entry.path().extension() == ".level" ? 1u : 0u;
  }
  // When the output goes beside the map, the level file itself is counted too: LatinFolder holds
  // Duel.level and Duel2.level, which makes 2. FileName writes from maps to out and finds 1. A
  // further copy under a garbled name would raise the count.
  EXPECT_EQ(files, fs::equivalent(output.parent_path(), level.parent_path()) ? 2u : 1u);
}

// The last argument takes each test's name from the case's plain ASCII name, since googletest
// accepts letters and digits there but not arbitrary path text.
INSTANTIATE_TEST_SUITE_P(
    Names, UnicodePathsMapTest,
    ::testing::Values(
        Case{"LatinFolder", u8"Caf\u00e9", u8"Duel.level", u8"Caf\u00e9", u8"Duel2.level"},
        Case{"CyrillicFolder", u8"\u041a\u0430\u0440\u0442\u0430", u8"Duel.level",
             u8"\u041a\u0430\u0440\u0442\u0430", u8"\u0412\u044b\u0445\u043e\u0434.level"},
        Case{"FileName", u8"maps", u8"Due\u0142.level", u8"out", u8"Due\u0142.level"},
        Case{"EveryKind", u8"Caf\u00e9/\u041a\u0430\u0440\u0442\u0430", u8"Due\u0142.level",
             u8"\u041a\u0430\u0440\u0442\u0430", u8"Caf\u00e9 Due\u0142.level"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(UnicodePathsTest, IntoAFolderKeepsTheNames) {
  const fs::path maps = user_ / Name(u8"Caf\u00e9");
  CopyDuel(maps / Name(u8"\u041a\u0430\u0440\u0442\u0430"), Name(u8"Due\u0142.level"));
  const fs::path into = user_ / Name(u8"\u041a\u0430\u0440\u0442\u0430");
  // The argument is the parent folder, so the map's own folder name must reappear below the
  // target. Both are spelled alike here, which is why the result path holds that name twice.
  const RunResult run = RunProgram(kConverter, {"--into", into, maps});
  EXPECT_EQ(run.status, 0) << run.err;
  const fs::path result =
      into / Name(u8"\u041a\u0430\u0440\u0442\u0430") / Name(u8"Due\u0142.level");
  EXPECT_EQ(ReadFile(result), ascii_script_);
  // A u8 literal has the type char8_t in C++20, while the captured output is plain char; the cast
  // lets the same UTF-8 bytes be searched for.
  EXPECT_NE(run.out.find(reinterpret_cast<const char*>(u8"Due\u0142.level")), std::string::npos)
      << run.out;
}

TEST_F(UnicodePathsTest, MessagesShowTheNamesAsTheyAre) {
  const fs::path level = CopyDuel(user_ / Name(u8"Caf\u00e9"), Name(u8"Due\u0142.level"));
  // The level still names this file, so the conversion has to fail after the level was found, and
  // the message must show both names.
  fs::remove(level.parent_path() / "Mothership_1.missphere");
  const RunResult run = RunProgram(kConverter, {level, user_ / "out.level"});
  EXPECT_EQ(run.status, 1);
  const std::string utf8 = reinterpret_cast<const char*>(u8"Due\u0142.level");
  EXPECT_NE(run.err.find(utf8), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("mission file not found: Mothership_1.missphere"), std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(user_ / "out.level"));

  // This folder is never created, so the level itself is missing, and the message is expected to
  // show its full path.
  const fs::path missing = user_ / Name(u8"\u041a\u0430\u0440\u0442\u0430") / "none.level";
  const RunResult not_found = RunProgram(kConverter, {missing, user_ / "out.level"});
  EXPECT_EQ(not_found.status, 1);
  const auto text = missing.u8string();
  EXPECT_NE(not_found.err.find(std::string(text.begin(), text.end())), std::string::npos)
      << not_found.err;
}

TEST_F(UnicodePathsTest, TemporaryFolderUnderAUserFolderBeyondAscii) {
  const fs::path temp = user_ / "AppData" / "Local" / "Temp";
  fs::create_directories(temp);
  // Where each system looks for its temporary folder.
  testing::ChildSetup setup;
  setup.environment = {{"TMPDIR", temp}, {"TMP", temp}, {"TEMP", temp}};
  // Level and output have ASCII paths here, which leaves the temporary folder as the one name
  // under test.
  const RunResult run = RunProgram(kConverter, {ascii_level_, dir_ / "temp.level"}, setup);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir_ / "temp.level"), ascii_script_);
  EXPECT_TRUE(fs::is_empty(temp)) << "the working folder was left behind";
}

#ifdef _WIN32
// A long-path name, as Explorer and scripts pass paths past MAX_PATH, is
// used as given.
TEST_F(UnicodePathsTest, LongPathNamesAreTakenAsGiven) {
  const fs::path folder = user_ / Name(u8"Caf\u00e9");
  const fs::path level = CopyDuel(folder, Name(u8"Due\u0142.level"));
  // Windows takes what follows this prefix literally, without resolving relative parts or turning
  // slashes round. Hence the absolute path, and the backslash written out before out.level.
  const fs::path long_name = L"\\\\?\\" + fs::absolute(level).native();
  const fs::path output = L"\\\\?\\" + fs::absolute(folder).native() + L"\\out.level";
  const RunResult run = RunProgram(kConverter, {long_name, output});
  EXPECT_EQ(run.status, 0) << run.err;
  // Read back through the ordinary path, which shows that both spellings reach the same file.
  EXPECT_EQ(ReadFile(folder / "out.level"), ascii_script_);
}
#endif

}  // namespace
}  // namespace quarvel::cli
