// The command line under a small limit of address space or of processes,
// where the system cannot start every thread that the run asks for: it
// falls back to fewer, and converts as an unlimited run does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/test_support.h"

namespace quarvel {
namespace {

#ifndef _WIN32

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunResult;
using testing::ScratchDir;
using testing::WriteFile;

// quarvel-convert with `args`, its limit `resource` set to `limit` in the
// child before it starts, and TMPDIR at `tmp`.
RunResult RunLimited(int resource, rlim_t limit, const std::vector<fs::path>& args,
                     const fs::path& tmp) {
  testing::ChildSetup setup;
  setup.environment = {{"TMPDIR", tmp}};
  setup.limits = {{resource, limit}};
  // The limit of processes does not hold for root: the run goes on as
  // nobody.
  setup.as_nobody = resource == RLIMIT_NPROC;
  return testing::RunProgram(QUARVEL_CONVERT_BIN, args, setup);
}

// A two-player map whose resource file is many blocks long, so that the
// run starts its threads.
fs::path WriteMap(const fs::path& folder) {
  WriteFile(folder / "map.level",
            testing::CrLf({"; Info: Limits",
                           "MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?",
                           "MissionSphere    0,R1,Mothership,1000,0,0,30000,0,m.missphere,0",
                           "MissionSphere    1,R1,Mothership,-1000,0,0,30000,0,m.missphere,0",
                           "smUniverseSizeY    250000"}));
  WriteFile(folder / "m.missphere", "Ships,0,0,0,0,R1,Mothership,1\r\n");
  std::string resources;
  for (int k = 0; k < 30000; ++k) {
    resources += "Resources    " + std::string(k % 10 == 9 ? "DustCloud" : "Asteroid") + "," +
                 std::to_string(k) + ".5,-" + std::to_string(k % 977) +
                 ",12,Cylinder,AsteroidDust.dist,15,8000.0,46850.0,-30.6,-102.8,0,?\r\n";
  }
  WriteFile(folder / "res.missphere", resources);
  return folder / "map.level";
}

struct LimitCase {
  const char* name;
  int resource;
  rlim_t limit;
  std::vector<std::string> jobs;  // the --jobs option, or nothing for the default
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class ThreadLimitsTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ThreadLimitsTest, ConvertsAsAnUnlimitedRunAndLeavesNothing) {
  const LimitCase& c = GetParam();
#ifdef QUARVEL_SANITIZED
  // The sanitizers' shadow memory does not fit under such a limit, and the
  // leak checker needs a thread of its own at the end.
  GTEST_SKIP() << "a sanitized program cannot run under these limits";
#endif
  ScratchDir dir;
  const fs::path level = WriteMap(dir / "map");
  fs::create_directories(dir / "out");
  fs::create_directories(dir / "tmp");
  for (const fs::path& folder : {dir.path(), dir / "out", dir / "tmp"}) {
    fs::permissions(folder, fs::perms::all);  // for a run as nobody
  }
  std::vector<fs::path> args(c.jobs.begin(), c.jobs.end());
  args.push_back(level);
  args.push_back(dir / "expected.level");
  const RunResult unlimited = RunLimited(RLIMIT_AS, RLIM_INFINITY, args, dir / "tmp");
  ASSERT_EQ(unlimited.status, 0) << unlimited.err;

  args.back() = dir / "out" / "limited.level";
  const RunResult limited = RunLimited(c.resource, c.limit, args, dir / "tmp");
  if (c.resource == RLIMIT_NPROC && geteuid() == 0 && limited.status >= 126 &&
      limited.status <= 127) {
    GTEST_SKIP() << "nobody cannot run the program from this build folder";
  }
  EXPECT_EQ(limited.status, 0) << limited.err;
  EXPECT_TRUE(ReadFile(dir / "out" / "limited.level") == ReadFile(dir / "expected.level"))
      << "the limited run's script differs";
  std::vector<std::string> left;
  for (const auto& folder : {dir / "out", dir / "tmp"}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename() != "limited.level") left.push_back(entry.path().string());
    }
  }
  EXPECT_EQ(left, std::vector<std::string>{});
}

constexpr rlim_t kMiB = 1024 * 1024;

INSTANTIATE_TEST_SUITE_P(
    Limits, ThreadLimitsTest,
    ::testing::Values(
        // The limit that bench/peak_memory.py runs under, and tighter ones
        // where fewer threads or none start.
        LimitCase{"AddressSpace64MiB", RLIMIT_AS, 64 * kMiB, {}},
        LimitCase{"AddressSpace64MiBEightJobs", RLIMIT_AS, 64 * kMiB, {"--jobs", "8"}},
        LimitCase{"AddressSpace48MiBEightJobs", RLIMIT_AS, 48 * kMiB, {"--jobs", "8"}},
        LimitCase{"AddressSpace40MiBSixteenJobs", RLIMIT_AS, 40 * kMiB, {"--jobs", "16"}},
        // No thread beside the program's own may start.
        LimitCase{"OneProcess", RLIMIT_NPROC, 1, {"--jobs", "8"}}),
    [](const ::testing::TestParamInfo<LimitCase>& run) { return run.param.name; });

#endif  // _WIN32

}  // namespace
}  // namespace quarvel
