/*
 * Checks PosixEnv against real files, folders and shell scripts in scratch folders. The search
 * path is handed to the constructor as a colon-separated string, so the lookup tests choose
 * exactly which folders are searched, and tests that need no lookup pass an empty one.
 * WriteProgram makes the runnable scripts that the lookup finds and StartProgram runs.
 */
#include "platform/env_posix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "tests/test_support.h"

namespace quarvel::platform {
namespace {

using testing::ScratchDir;
using testing::WriteFile;

// Both the "#!/bin/sh" line and the execute permission are needed: without them the file could not
// be started or would not count as a program.
void WriteProgram(const std::filesystem::path& path, const std::string& script) {
  WriteFile(path, "#!/bin/sh\n" + script);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST(EnvPosix, SystemInformationProgramIsTheFirstKnownOneOnThePath) {
  ScratchDir first;
  ScratchDir second;
  WriteProgram(second / "kinfocenter", "");
  WriteProgram(second / "hardinfo", "");
  WriteFile(first / "hardinfo2", "not executable");
  std::filesystem::create_directory(first / "gnome-system-monitor");
  // The double colon gives an empty entry and "relative" a relative one; the search must pass over
  // both and still reach the second folder.
  PosixEnv env(first.path().string() + "::relative:" + second.path().string());
  // The first program of the list that is found anywhere on the path wins;
  // files that cannot run and folders do not count.
  EXPECT_EQ(env.SystemInformationProgram(), second / "hardinfo");
}

TEST(EnvPosix, NoProgramOnThePathMeansNone) {
  ScratchDir empty;
  PosixEnv env(empty.path().string());
  EXPECT_EQ(env.SystemInformationProgram(), std::nullopt);
  EXPECT_EQ(PosixEnv("").SystemInformationProgram(), std::nullopt);
}

TEST(EnvPosix, RelativeFoldersOfThePathAreNotSearched) {
  ScratchDir dir;
  WriteProgram(dir / "tools" / "hardinfo", "");
  // The working folder belongs to the whole process, so it is put back right after the lookup.
  // While it is changed, "tools" would lead to a runnable hardinfo if relative entries were
  // searched.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  PosixEnv env("tools:.");
  const auto found = env.SystemInformationProgram();
  std::filesystem::current_path(previous);
  EXPECT_EQ(found, std::nullopt);
}

TEST(EnvPosix, NormalFilesAreRegularFiles) {
  ScratchDir dir;
  WriteFile(dir / "file", "");
  PosixEnv env("");
  EXPECT_TRUE(env.IsNormalFile(dir / "file"));
  EXPECT_FALSE(env.IsNormalFile(dir.path()));
  EXPECT_FALSE(env.IsNormalFile(dir / "missing"));
}

TEST(EnvPosix, StartsAProgramWithoutWaitingAndReportsFailure) {
  ScratchDir dir;
  // A path with a blank, which must not split it.
  const auto program = dir / "system info";
  const auto marker = dir / "started";
  // The pause keeps the marker away long enough for the check after StartProgram to tell starting
  // from waiting. The single quotes keep the marker's path one word in the shell.
  WriteProgram(program, "sleep 1; touch '" + marker.string() + "'\n");
  PosixEnv env("");
  EXPECT_TRUE(env.StartProgram(program));
  EXPECT_FALSE(std::filesystem::exists(marker)) << "it waited for the program";
  // Waits up to 200 times 50 ms, ten seconds, but stops as soon as the marker is there.
  for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(std::filesystem::exists(marker));

  // A start that cannot succeed must be reported at once, even though a successful one is not
  // waited for.
  EXPECT_FALSE(env.StartProgram(dir / "missing"));
  EXPECT_FALSE(env.StartProgram(""));
  EXPECT_FALSE(env.StartProgram(dir.path()));
}

TEST(EnvPosix, ProgramFolderHoldsTheRunningProgram) {
  PosixEnv env("");
  // Relies on the test binary's name; renaming the build target breaks this check.
  EXPECT_TRUE(std::filesystem::exists(env.ProgramFolder() / "platform_tests"));
}

}  // namespace
}  // namespace quarvel::platform
