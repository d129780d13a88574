/*
 * Forks a child that registers files and folders for removal and then sends itself a signal, while
 * the parent checks how the child ended and what is left on disk. The scratch folder is made
 * before the fork, so both processes work on the same one. Registrations meant to be in force when
 * the signal comes are made with `new` and not deleted, because destroying one ends it.
 */
#include "platform/interrupt_cleanup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace quarvel::platform {
namespace {

namespace fs = std::filesystem;
using quarvel::testing::ScratchDir;
using quarvel::testing::WriteFile;

// Runs `body` in a child that has the handlers, then sends it `signal`;
// returns its wait status. The child exits 3 when `body` fails.
int InterruptedChild(const std::function<bool()>& body, int signal) {
  // The handlers and registrations live in the child's copy of the process, so the test program
  // keeps its own signal handling.
  const pid_t child = fork();
  if (child == 0) {
    // Some of the signals, SIGQUIT among them, dump core by default, and the zero limit keeps core
    // files from being written.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    InstallInterruptCleanup();
    if (!body()) _exit(3);
    kill(getpid(), signal);
    // Reached only when the signal did not end the child; the status then fails ExpectEndedBy as
    // "exited with 0".
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

void ExpectEndedBy(int status, int signal) {
  // The assertion leaves only this helper, so the caller still goes on to check the files.
  ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), signal);
}

std::vector<fs::path> Contents(const fs::path& folder) {
  std::vector<fs::path> found;
  // Folders are listed as well as files, in no fixed order.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) found.push_back(entry.path());
  return found;
}

struct SignalCase {
  const char* name;
  int signal;
};

class InterruptCleanupSignalTest : public ::testing::TestWithParam<SignalCase> {};

// Each signal that would end the program leaves neither file nor folder,
// and still ends it as that signal does.
TEST_P(InterruptCleanupSignalTest, RemovesTheEntriesAndEndsByTheSignal) {
  ScratchDir dir;
  const int status = InterruptedChild(
      [&] {
        fs::create_directory(dir / "made");
        WriteFile(dir / "made" / "part", "half");
        // Registered before the file inside it, yet it can be removed only after that file is
        // gone.
        new RemoveOnInterrupt(dir / "made", RemoveOnInterrupt::Kind::kFolder);
        new RemoveOnInterrupt(dir / "made" / "part");
        return true;
      },
      GetParam().signal);
  ExpectEndedBy(status, GetParam().signal);
  EXPECT_EQ(Contents(dir.path()), std::vector<fs::path>{});
}

std::vector<SignalCase> NewlyCleanedUpSignals() {
  std::vector<SignalCase> cases{
      {"SIGQUIT", SIGQUIT}, {"SIGXFSZ", SIGXFSZ}, {"SIGXCPU", SIGXCPU}, {"SIGALRM", SIGALRM},
      {"SIGUSR1", SIGUSR1}, {"SIGUSR2", SIGUSR2}, {"SIGPROF", SIGPROF}, {"SIGVTALRM", SIGVTALRM},
  };
#ifdef SIGPOLL
  cases.push_back({"SIGPOLL", SIGPOLL});
#endif
#ifdef SIGPWR
  cases.push_back({"SIGPWR", SIGPWR});
#endif
#ifdef SIGRTMIN
  // These may be calls into the C library and not constants, which a list filled at run time
  // allows.
  cases.push_back({"SIGRTMIN", SIGRTMIN});
  cases.push_back({"SIGRTMAX", SIGRTMAX});
#endif
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptCleanupSignalTest,
                         ::testing::ValuesIn(NewlyCleanedUpSignals()),
                         [](const auto& test) { return std::string(test.param.name); });

// Far more entries than a fixed table would hold: 40 files, and a chain of
// 20 new folders registered from the outermost in, the order in which a
// folder cannot go before the one inside it.
TEST(InterruptCleanupTest, RemovesEveryEntryOfMany) {
  ScratchDir dir;
  const int status = InterruptedChild(
      [&] {
        // The path goes down one level each round, so all 40 files end up in the innermost folder,
        // f0/f1/.../f19.
        fs::path folder = dir.path();
        for (int i = 0; i < 20; ++i) {
          folder /= "f" + std::to_string(i);
          fs::create_directory(folder);
          new RemoveOnInterrupt(folder, RemoveOnInterrupt::Kind::kFolder);
        }
        for (int i = 0; i < 40; ++i) {
          WriteFile(folder / std::to_string(i), "part");
          new RemoveOnInterrupt(folder / std::to_string(i));
        }
        return true;
      },
      SIGINT);
  ExpectEndedBy(status, SIGINT);
  EXPECT_EQ(Contents(dir.path()), std::vector<fs::path>{});
}

// A registration that has ended takes nothing with it, also when its room
// is used again by one of a longer path.
TEST(InterruptCleanupTest, LeavesWhatIsNoLongerRegistered) {
  ScratchDir dir;
  const int status = InterruptedChild(
      [&] {
        {
          // Leaving the inner block destroys the 30 registrations, while their files stay on disk.
          std::vector<std::unique_ptr<RemoveOnInterrupt>> ended;
          for (int i = 0; i < 30; ++i) {
            WriteFile(dir / ("kept" + std::to_string(i)), "kept");
            ended.push_back(
                std::make_unique<RemoveOnInterrupt>(dir / ("kept" + std::to_string(i))));
          }
        }
        for (int i = 0; i < 30; ++i) {
          // The name comes to at most 236 characters, far longer than "kept29" but under the usual
          // limit of 255.
          const fs::path part = dir / ("part-of-a-longer-name-than-before-" + std::to_string(i) +
                                       std::string(200, 'x'));
          WriteFile(part, "part");
          // A file that was never written would look like one that had been removed.
          if (!fs::exists(part)) return false;
          new RemoveOnInterrupt(part);
        }
        return true;
      },
      SIGTERM);
  ExpectEndedBy(status, SIGTERM);
  std::vector<fs::path> expected;
  expected.reserve(30);
  for (int i = 0; i < 30; ++i) expected.push_back(dir / ("kept" + std::to_string(i)));
  std::vector<fs::path> left = Contents(dir.path());
  std::sort(left.begin(), left.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

// A chain of folders whose whole path is longer than PATH_MAX, made and
// removed a folder at a time.
class DeepChain {
 public:
  explicit DeepChain(const fs::path& parent) : path_(parent) {
    fds_.push_back(open(parent.c_str(), O_RDONLY | O_DIRECTORY));
    // Each folder adds 201 characters: from a parent of 20, the loop makes 22 folders and stops at
    // 4442. Each is made relative to the descriptor of the one before, since the system would
    // refuse the whole path.
    while (path_.native().size() <= 4300) {
      if (mkdirat(fds_.back(), name_.c_str(), 0700) != 0) break;
      fds_.push_back(openat(fds_.back(), name_.c_str(), O_RDONLY | O_DIRECTORY));
      if (fds_.back() < 0) break;
      // Grows only after the folder is both made and opened, so a chain cut short is caught by the
      // length check in the test.
      path_ /= name_;
    }
  }
  ~DeepChain() {
    unlinkat(fds_.back(), "part", 0);
    // Works from the inside out, as a folder must be empty to be removed. Index 0 is the parent,
    // which is closed but left in place.
    for (std::size_t i = fds_.size() - 1; i > 0; --i) {
      close(fds_[i]);
      unlinkat(fds_[i - 1], name_.c_str(), AT_REMOVEDIR);
    }
    close(fds_[0]);
  }
  DeepChain(const DeepChain&) = delete;
  DeepChain& operator=(const DeepChain&) = delete;
  const fs::path& path() const { return path_; }
  int innermost() const { return fds_.back(); }
  // Needs at least one folder in the chain, or the index would wrap below zero.
  int around_innermost() const { return fds_[fds_.size() - 2]; }

 private:
  const std::string name_ = std::string(200, 'd');
  std::vector<int> fds_;
  fs::path path_;
};

TEST(InterruptCleanupTest, RemovesAnEntryWhosePathIsLongerThanTheSystemTakes) {
  ScratchDir dir;
  // Declared after the scratch folder and so destroyed first, taking the deep folders away before
  // the scratch folder goes.
  DeepChain chain(dir.path());
  ASSERT_GT(chain.path().native().size(), 4096u);
  const int part = openat(chain.innermost(), "part", O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(part, 0);
  close(part);
  const int status = InterruptedChild(
      [&] {
        new RemoveOnInterrupt(chain.path() / "part");
        new RemoveOnInterrupt(chain.path(), RemoveOnInterrupt::Kind::kFolder);
        return true;
      },
      SIGHUP);
  ExpectEndedBy(status, SIGHUP);
  struct stat info {};
  // Looked up from the open descriptor, because a stat of the whole path would fail for its length
  // even with the file still there.
  EXPECT_NE(fstatat(chain.innermost(), "part", &info, 0), 0) << "the file is still there";
  EXPECT_NE(fstatat(chain.around_innermost(), chain.path().filename().c_str(), &info, 0), 0)
      << "the folder is still there";
}

}  // namespace
}  // namespace quarvel::platform
