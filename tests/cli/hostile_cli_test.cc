// The command line used carelessly: destinations that are the map itself,
// standard output, odd folders and trees that cannot be read whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/converter.h"
#include "tests/cli/converter_run.h"
#include "tests/test_support.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quarvel::cli {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

using testing::Convert;
using testing::RunResult;

Options OneMap(fs::path level, fs::path output) {
  Options options;
  options.background = "black";
  options.music = "amb_01";
  options.paths = {std::move(level), std::move(output)};
  return options;
}

Options Into(fs::path dir, std::vector<fs::path> paths) {
  Options options;
  options.background = "black";
  options.music = "amb_01";
  options.into = std::move(dir);
  options.paths = std::move(paths);
  return options;
}

fs::path Example(const std::string& name) {
  return testing::SourceDir() / "examples" / name / (name + ".level");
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
  fs::path destination;
  try {
    destination = GetParam().destination(map.folder());
  } catch (const fs::filesystem_error& error) {
    // Windows makes symbolic links only for some users, Wine not at all.
    GTEST_SKIP() << error.what();
  }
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
    [](const auto& test) { return test.param.name; });

TEST(StandardOutput, DashTakesTheScriptAndTheSummaryMovesToStandardError) {
  ScratchDir out;
  const RunResult to_file = Convert(OneMap(Example("Duel"), out / "duel.level"));
  ASSERT_EQ(to_file.status, kExitOk) << to_file.err;
  const RunResult to_out = Convert(OneMap(Example("Duel"), "-"));
  EXPECT_EQ(to_out.status, kExitOk) << to_out.err;
  EXPECT_EQ(to_out.out, ReadFile(out / "duel.level"));
  EXPECT_EQ(to_out.err, to_file.out);
  EXPECT_FALSE(fs::exists("-"));
}

struct FolderDestinationCase {
  std::string name;
  std::string destination;  // relative to a scratch folder
};

class FolderDestinationTest : public ::testing::TestWithParam<FolderDestinationCase> {};

TEST_P(FolderDestinationTest, IsRefusedBeforeAnythingIsMade) {
  ScratchDir out;
  fs::create_directory(out / "existing");
  const RunResult run = Convert(OneMap(Example("Duel"), out.path() / GetParam().destination));
  EXPECT_EQ(run.status, kExitMapFailed);
  EXPECT_NE(run.err.find(": the destination names a folder, not a file\n"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "") << "refused before the map is read";
  // Nothing made: only the folder the test made is there, and it is empty.
  std::vector<fs::path> left;
  for (const auto& entry : fs::recursive_directory_iterator(out.path())) {
    left.push_back(entry.path().lexically_relative(out.path()));
  }
  EXPECT_EQ(left, std::vector<fs::path>{"existing"});
}

INSTANTIATE_TEST_SUITE_P(Destinations, FolderDestinationTest,
                         ::testing::Values(FolderDestinationCase{"TrailingSeparator", "newdir/"},
                                           FolderDestinationCase{"NestedTrailingSeparator",
                                                                 "new/dir/"},
                                           FolderDestinationCase{"ExistingFolder", "existing"},
                                           FolderDestinationCase{"Dot", "."},
                                           FolderDestinationCase{"DotDot", "existing/.."}),
                         [](const auto& test) { return test.param.name; });

TEST(IntoAgain, TheScriptsOfAnEarlierRunAreSkippedWithANote) {
  ScratchDir dir;
  fs::copy(testing::SourceDir() / "examples", dir / "in", fs::copy_options::recursive);
  const fs::path out = dir / "in" / "out";
  const RunResult first = Convert(Into(out, {dir / "in"}));
  ASSERT_EQ(first.status, kExitOk) << first.err;
  const auto results = Snapshot(out);

  const RunResult again = Convert(Into(out, {dir / "in"}));
  EXPECT_EQ(again.status, kExitOk) << again.err;
  std::string skipped;
  for (const char* map : {"Duel", "Outpost", "Triangle"}) {
    skipped += "quarvel-convert: " + (out / map / (std::string(map) + ".level")).string() +
               ": skipped: a Homeworld 2 level script, not a Homeworld map\n";
  }
  EXPECT_EQ(
      again.err,
      skipped + "quarvel-convert: 3 maps converted, 3 Homeworld 2 scripts skipped, 0 failed\n");
  EXPECT_EQ(again.out, first.out);
  EXPECT_FALSE(fs::exists(out / "out"));
  EXPECT_EQ(Snapshot(out), results);
}

#ifndef _WIN32
// A folder name from a stranger's archive may hold terminal escapes; the
// run's own lines show them as text.
TEST(IntoNames, ControlBytesInAFolderNameReachNoTerminal) {
  ScratchDir dir;
  const fs::path in = dir / "in";
  fs::create_directories(in);
  fs::copy(testing::SourceDir() / "examples" / "Duel", in / "x\x1b]0;owned\x07",
           fs::copy_options::recursive);
  const RunResult run = Convert(Into(dir / "out", {in}));
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_NE(run.out.find("x\\x1B]0;owned\\x07"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
}
#endif

#ifndef _WIN32
// A folder whose full path is longer than the system takes: it cannot be
// read even by root, which may read any folder whatever its permissions.
// Made and removed step by step through handles, as no full path reaches it.
class TooDeepFolder {
 public:
  explicit TooDeepFolder(const fs::path& parent) {
    const std::string name(200, 'd');
    int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY);
    fds_.push_back(fd);
    for (std::size_t length = parent.native().size(); length <= 4200; length += name.size() + 1) {
      if (mkdirat(fd, name.c_str(), 0700) != 0) break;
      fd = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
      if (fd < 0) break;
      fds_.push_back(fd);
      path_ /= name;
    }
    int map_fd = openat(fd, "lost.level", O_WRONLY | O_CREAT, 0600);
    if (map_fd >= 0) close(map_fd);
  }
  ~TooDeepFolder() {
    const std::string name(200, 'd');
    unlinkat(fds_.back(), "lost.level", 0);
    for (std::size_t i = fds_.size() - 1; i > 0; --i) {
      close(fds_[i]);
      unlinkat(fds_[i - 1], name.c_str(), AT_REMOVEDIR);
    }
    close(fds_[0]);
  }
  TooDeepFolder(const TooDeepFolder&) = delete;
  TooDeepFolder& operator=(const TooDeepFolder&) = delete;
  // The path below the parent.
  const fs::path& path() const { return path_; }

 private:
  std::vector<int> fds_;
  fs::path path_;
};

// How a test makes a folder of the tree unreadable; returns its path, or
// nothing when that cannot be done here.
struct UnreadableFolderCase {
  std::string name;
  std::optional<fs::path> (*make)(const fs::path& tree, std::unique_ptr<TooDeepFolder>& deep);
};

class UnreadableFolderTest : public ::testing::TestWithParam<UnreadableFolderCase> {};

TEST_P(UnreadableFolderTest, IsReportedByItsOwnPathAndTheRestConverts) {
  ScratchDir dir;
  const fs::path tree = dir / "in";
  fs::create_directory(tree);
  fs::copy(testing::SourceDir() / "examples", tree / "a", fs::copy_options::recursive);
  fs::copy(testing::SourceDir() / "examples", tree / "z", fs::copy_options::recursive);
  std::unique_ptr<TooDeepFolder> deep;
  const std::optional<fs::path> unreadable = GetParam().make(tree, deep);
  if (!unreadable) GTEST_SKIP() << "root reads every folder whatever its permissions";

  const RunResult run = Convert(Into(dir / "out", {tree}));
  if (!deep) fs::permissions(*unreadable, fs::perms::owner_all);
  EXPECT_EQ(run.status, kExitMapFailed);
  EXPECT_NE(run.err.find("quarvel-convert: " + unreadable->string() + ": cannot read the folder: "),
            std::string::npos)
      << run.err;
  for (const char* half : {"a", "z"}) {
    for (const char* map : {"Duel", "Outpost", "Triangle"}) {
      EXPECT_TRUE(fs::exists(dir / "out" / half / map / (std::string(map) + ".level")))
          << half << "/" << map;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Trees, UnreadableFolderTest,
    ::testing::Values(
        UnreadableFolderCase{
            "NoReadPermission",
            [](const fs::path& tree, std::unique_ptr<TooDeepFolder>&) -> std::optional<fs::path> {
              if (geteuid() == 0) return std::nullopt;
              fs::create_directories(tree / "m" / "locked");
              fs::permissions(tree / "m" / "locked", fs::perms::none);
              return tree / "m" / "locked";
            }},
        UnreadableFolderCase{"PathTooLong",
                             [](const fs::path& tree,
                                std::unique_ptr<TooDeepFolder>& deep) -> std::optional<fs::path> {
                               fs::create_directories(tree / "m");
                               deep = std::make_unique<TooDeepFolder>(tree / "m");
                               // The first folder on the way whose path is too long.
                               fs::path path = tree / "m";
                               for (const fs::path& part : deep->path()) {
                                 path /= part;
                                 if (path.native().size() >= 4096) break;
                               }
                               return path;
                             }}),
    [](const auto& test) { return test.param.name; });

// What the child is given before the program starts, as a shell or
// `ulimit` would give it.
struct ChildSetup {
  std::vector<int> ignored;  // signals ignored across exec, as nohup does
  rlim_t file_size_limit = RLIM_INFINITY;
};

// The real program, as a shell would start it.
class Process {
 public:
  // Runs quarvel-convert with `args`, standard output on `out_fd`,
  // standard error into `err_file`, TMPDIR set to `tmpdir`.
  Process(const std::vector<std::string>& args, int out_fd, const fs::path& err_file,
          const fs::path& tmpdir, const ChildSetup& setup = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (!std::string_view(*e).starts_with("TMPDIR=")) env.emplace_back(*e);
    }
    env.push_back("TMPDIR=" + tmpdir.string());
    std::vector<std::string> argv{QUARVEL_CONVERT_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argv_pointers = Pointers(argv);
    std::vector<char*> env_pointers = Pointers(env);
    // Only async-signal-safe calls between fork and exec.
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out_fd, STDOUT_FILENO);
      const int err_fd = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err_fd < 0) _exit(126);
      dup2(err_fd, STDERR_FILENO);
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      for (const int signal_number : setup.ignored) sigaction(signal_number, &ignore, nullptr);
      // No core file of a signal into the test's folder.
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      const rlimit file_size{setup.file_size_limit, setup.file_size_limit};
      if (setup.file_size_limit != RLIM_INFINITY) setrlimit(RLIMIT_FSIZE, &file_size);
      execve(argv_pointers[0], argv_pointers.data(), env_pointers.data());
      _exit(127);
    }
    EXPECT_GT(pid_, 0) << "cannot start the program";
  }
  ~Process() {
    if (pid_ > 0 && status_ < 0) Wait();
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  int Wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = status;
    return status;
  }
  // Stops the program where it is; false when it has already ended.
  bool Stop() {
    int status = 0;
    if (kill(pid_, SIGSTOP) != 0) return false;
    while (waitpid(pid_, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    if (WIFSTOPPED(status)) return true;
    status_ = status;
    return false;
  }

 private:
  static std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
  }

  pid_t pid_ = -1;
  int status_ = -1;
};

std::vector<fs::path> Contents(const fs::path& folder) {
  // Error codes, as the program may remove what is being listed.
  std::vector<fs::path> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    found.push_back(it->path());
  }
  return found;
}

// A map large enough that its conversion takes a while, made once.
class LargeMap : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new ScratchDir;
    fs::copy(testing::SourceDir() / "examples" / "Duel", folder_->path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream resources(*folder_ / "ResourceSphere_1.missphere", std::ios::binary);
    const std::string line =
        "Resources    Asteroid,-1500.0,12000.0,300.0,Cylinder,AsteroidDust.dist,15,8000.0,"
        "46850.0,-30.6,-102.8,0,?\r\n";
    std::string block;
    for (int i = 0; i < 1000; ++i) block += line;
    for (int i = 0; i < 500; ++i) resources << block;  // 500,000 lines
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static fs::path Level() { return folder_->path() / "Duel.level"; }

  // Waits until the working file of a save to `destination`, written beside
  // it under a temporary name, holds a part of the script.
  static bool MidRun(const fs::path& destination) {
    const std::string hidden = "." + destination.filename().string() + ".";
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < give_up) {
      for (const fs::path& path : Contents(destination.parent_path())) {
        std::error_code ec;
        if (path.filename().string().starts_with(hidden) && fs::file_size(path, ec) > (1 << 20) &&
            !ec) {
          return true;
        }
      }
    }
    return false;
  }

  static ScratchDir* folder_;
};
ScratchDir* LargeMap::folder_ = nullptr;

// How a run is ended part-way.
struct InterruptCase {
  std::string name;
  int signal;
  bool by_file_size;    // the program's own write past `ulimit -f`, not kill
  int new_folders = 0;  // folders on the destination's way that the run makes
};

class InterruptTest : public LargeMap, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(InterruptTest, LeavesNothingBehindAndEndsByTheSignal) {
  ScratchDir tmp;
  ScratchDir out;
  WriteFile(out / "mine.level", "mine");
  fs::path destination = out.path();
  for (int i = 0; i < GetParam().new_folders; ++i) destination /= "new" + std::to_string(i);
  destination /= "mine.level";
  ChildSetup setup;
  if (GetParam().by_file_size) setup.file_size_limit = 1 << 20;
  const int null_fd = open("/dev/null", O_WRONLY);
  Process run({Level().string(), destination.string()}, null_fd, out / "err", tmp.path(), setup);
  close(null_fd);
  if (!GetParam().by_file_size) {
    ASSERT_TRUE(MidRun(destination)) << "the working file never appeared";
    kill(run.pid(), GetParam().signal);
  }
  const int status = run.Wait();
  ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status) << " before the signal";
  EXPECT_EQ(WTERMSIG(status), GetParam().signal);
  EXPECT_EQ(Contents(tmp.path()), std::vector<fs::path>{});
  std::vector<fs::path> left = Contents(out.path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<fs::path>{out / "err", out / "mine.level"}));
  EXPECT_EQ(ReadFile(out / "mine.level"), "mine");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptTest,
    ::testing::Values(InterruptCase{"SIGINT", SIGINT, false},
                      InterruptCase{"SIGTERM", SIGTERM, false},
                      InterruptCase{"SIGHUP", SIGHUP, false},
                      InterruptCase{"SIGQUIT", SIGQUIT, false},  // Ctrl+\ dumps core
                      InterruptCase{"SIGXFSZ", SIGXFSZ, true},
                      InterruptCase{"SIGALRM", SIGALRM, false},
                      InterruptCase{"SIGUSR1", SIGUSR1, false},
                      // More to remove than a fixed table of them would hold.
                      InterruptCase{"SIGINTUnderTwentyNewFolders", SIGINT, false, 20}),
    [](const auto& test) { return test.param.name; });

// A signal that the shell had the program ignore: nohup's SIGHUP, and the
// SIGINT and SIGQUIT of a job started in the background by a script, which
// a Ctrl+C meant for the job in the foreground must not end.
class InheritedIgnoreTest : public LargeMap, public ::testing::WithParamInterface<int> {};

TEST_P(InheritedIgnoreTest, SignalsInheritedAsIgnoredLetTheRunFinish) {
  ScratchDir tmp;
  ScratchDir out;
  const int null_fd = open("/dev/null", O_WRONLY);
  {
    Process plain({Level().string(), (out / "plain.level").string()}, null_fd, out / "plain-err",
                  tmp.path());
    const int status = plain.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(out / "plain-err");
  }
  Process run({Level().string(), (out / "mine.level").string()}, null_fd, out / "err", tmp.path(),
              ChildSetup{{GetParam()}});
  close(null_fd);
  ASSERT_TRUE(MidRun(out / "mine.level")) << "the working file never appeared";
  // Stopped first, so that the signal surely comes while the run is on.
  ASSERT_TRUE(run.Stop()) << "the run ended before the signal";
  kill(run.pid(), GetParam());
  kill(run.pid(), SIGCONT);
  const int status = run.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(out / "err");
  EXPECT_TRUE(ReadFile(out / "mine.level") == ReadFile(out / "plain.level"))
      << "the result differs from that of a run left alone";
  EXPECT_EQ(Contents(tmp.path()), std::vector<fs::path>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, InheritedIgnoreTest, ::testing::Values(SIGHUP, SIGINT, SIGQUIT),
                         [](const auto& test) {
                           return std::string(test.param == SIGHUP   ? "SIGHUP"
                                              : test.param == SIGINT ? "SIGINT"
                                                                     : "SIGQUIT");
                         });

// Where standard output goes; returns the descriptor to hand to the
// program, or -1 when this system cannot make it.
struct ClosedOutputCase {
  std::string name;
  int (*open_output)();
  bool one_map_to_dash;  // "LEVEL -" instead of "--into DIR examples"
};

class ClosedOutputTest : public ::testing::TestWithParam<ClosedOutputCase> {};

TEST_P(ClosedOutputTest, EndsTheRunAsAFailureAndLeavesNothing) {
  ScratchDir tmp;
  ScratchDir out;
  const int out_fd = GetParam().open_output();
  if (out_fd < 0) GTEST_SKIP() << "cannot make that standard output here";
  const std::vector<std::string> args =
      GetParam().one_map_to_dash
          ? std::vector<std::string>{Example("Outpost").string(), "-"}
          : std::vector<std::string>{"--into", (out / "maps").string(),
                                     (testing::SourceDir() / "examples").string()};
  Process run(args, out_fd, out / "err", tmp.path());
  close(out_fd);
  const int status = run.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string err = ReadFile(out / "err");
  EXPECT_NE(err.find("quarvel-convert: cannot write to standard output: "), std::string::npos)
      << err;
  EXPECT_EQ(Contents(tmp.path()), std::vector<fs::path>{});
}

int ClosedPipe() {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  close(fds[0]);  // nobody will ever read
  return fds[1];
}
int DevFull() { return open("/dev/full", O_WRONLY); }

INSTANTIATE_TEST_SUITE_P(Outputs, ClosedOutputTest,
                         ::testing::Values(ClosedOutputCase{"IntoClosedPipe", ClosedPipe, false},
                                           ClosedOutputCase{"IntoFullDevice", DevFull, false},
                                           ClosedOutputCase{"DashClosedPipe", ClosedPipe, true},
                                           ClosedOutputCase{"DashFullDevice", DevFull, true}),
                         [](const auto& test) { return test.param.name; });

struct TemporaryFolderCase {
  std::string name;
  std::string tmpdir;  // relative to a scratch folder
  std::string reason;
};

class TemporaryFolderTest : public ::testing::TestWithParam<TemporaryFolderCase> {};

// Only the script for standard output needs the temporary folder: a result
// saved to a file is written beside it.
TEST_P(TemporaryFolderTest, AnUnusableOneFailsOnlyTheRunsThatNeedIt) {
  ScratchDir dir;
  WriteFile(dir / "a-file", "");
  const fs::path tmpdir = dir.path() / GetParam().tmpdir;
  const int null_fd = open("/dev/null", O_WRONLY);
  Process to_out({Example("Duel").string(), "-"}, null_fd, dir / "err", tmpdir);
  const int status = to_out.Wait();
  Process to_file({Example("Duel").string(), (dir / "d.level").string()}, null_fd, dir / "err2",
                  tmpdir);
  const int file_status = to_file.Wait();
  close(null_fd);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadFile(dir / "err")
                .find("quarvel-convert: cannot create a temporary folder in " + tmpdir.string() +
                      ": " + GetParam().reason + "\n"),
            std::string::npos)
      << ReadFile(dir / "err");
  ASSERT_TRUE(WIFEXITED(file_status));
  EXPECT_EQ(WEXITSTATUS(file_status), 0) << ReadFile(dir / "err2");
  EXPECT_NE(ReadFile(dir / "d.level").find("function DetermChunk()"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, TemporaryFolderTest,
    ::testing::Values(TemporaryFolderCase{"Missing", "nowhere", "No such file or directory"},
                      TemporaryFolderCase{"AFile", "a-file", "Not a directory"}),
    [](const auto& test) { return test.param.name; });
#endif  // _WIN32

}  // namespace
}  // namespace quarvel::cli
