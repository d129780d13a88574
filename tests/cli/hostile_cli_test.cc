// The command line used carelessly: destinations that are the map itself,
// standard output, odd folders and trees that cannot be read whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/converter.h"
#include "tests/test_support.h"

namespace quarvel::cli {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

RunResult Convert(const Options& options) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunConverter(options, out, err, false);
  return {status, out.str(), err.str()};
}

Options OneMap(fs::path level, fs::path output) {
  Options options;
  options.background = "black";
  options.music = "amb_01";
  options.paths = {std::move(level), std::move(output)};
  return options;
}

// Every file in `folder`, by path relative to it, with its contents.
std::map<fs::path, std::string> Snapshot(const fs::path& folder) {
  std::map<fs::path, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().lexically_relative(folder)] = ReadFile(entry);
  }
  return files;
}

// A copy of the example Duel map in a folder of its own.
class DuelCopy {
 public:
  DuelCopy() {
    fs::copy(testing::SourceDir() / "examples" / "Duel", dir_ / "Duel",
             fs::copy_options::recursive);
  }
  fs::path folder() const { return dir_ / "Duel"; }
  fs::path level() const { return folder() / "Duel.level"; }

 private:
  ScratchDir dir_;
};

// How a test names the destination, given the map's folder (and may make
// a link there first).
struct InputDestinationCase {
  std::string name;
  fs::path (*destination)(const fs::path& map_folder);
};

class InputAsDestinationTest : public ::testing::TestWithParam<InputDestinationCase> {};

TEST_P(InputAsDestinationTest, IsRefusedAndNothingOfTheMapChanges) {
  DuelCopy map;
  const fs::path destination = GetParam().destination(map.folder());
  const auto before = Snapshot(map.folder());
  const RunResult run = Convert(OneMap(map.level(), destination));
  EXPECT_EQ(run.status, kExitMapFailed);
  EXPECT_NE(run.err.find("the destination is a file of the opened map"), std::string::npos)
      << run.err;
  EXPECT_EQ(Snapshot(map.folder()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, InputAsDestinationTest,
    ::testing::Values(
        InputDestinationCase{"LevelFile", [](const fs::path& d) { return d / "Duel.level"; }},
        InputDestinationCase{"MissionFile",
                             [](const fs::path& d) { return d / "Mothership_1.missphere"; }},
        InputDestinationCase{"ResourceFile",
                             [](const fs::path& d) { return d / "ResourceSphere_1.missphere"; }},
        InputDestinationCase{"AnotherSpelling",
                             [](const fs::path& d) {
                               return d / ".." / d.filename() / "." / "Mothership_0.missphere";
                             }},
        InputDestinationCase{"HardLink",
                             [](const fs::path& d) {
                               fs::create_hard_link(d / "ResourceSphere_1.missphere",
                                                    d / "link.level");
                               return d / "link.level";
                             }},
        InputDestinationCase{"SymbolicLink",
                             [](const fs::path& d) {
                               fs::create_symlink(d / "Duel.level", d / "link.level");
                               return d / "link.level";
                             }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quarvel::cli
