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

void WriteProgram(const std::filesystem::path& path, const std::string& script) {
  WriteFile(path, "#!/bin/sh\n" + script);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

std::string QueryPath(PosixEnv& env, long* status) {
  RegistryKey key = 0;
  EXPECT_EQ(env.OpenRegistryKey(kHkeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", 0,
                                kKeyRead, &key),
            0);
  unsigned char data[1024] = {};
  std::uint32_t size = sizeof data;
  std::uint32_t type = 0;
  *status = env.QueryRegistryValue(key, "PATH", &type, data, &size);
  EXPECT_EQ(env.CloseRegistryKey(key), 0);
  if (*status != 0) return "";
  EXPECT_EQ(type, kRegSz);
  EXPECT_EQ(data[size - 1], 0) << "stored with its terminating zero";
  return std::string(reinterpret_cast<char*>(data), size - 1);
}

TEST(PosixEnv, RegistryAnswersTheSystemInformationPathOnly) {
  ScratchDir first;
  ScratchDir second;
  WriteProgram(second / "kinfocenter", "");
  WriteProgram(second / "hardinfo", "");
  WriteFile(first / "hardinfo2", "not executable");
  PosixEnv env(first.path().string() + "::relative:" + second.path().string());
  long status = -1;
  // The first program of the list that is found anywhere on the path wins.
  EXPECT_EQ(QueryPath(env, &status), (second / "hardinfo").string());

  RegistryKey key = 0;
  EXPECT_NE(env.OpenRegistryKey(kHkeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools Location", 0,
                                kKeyRead, &key),
            0);
  EXPECT_NE(env.OpenRegistryKey(0x80000001, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", 0,
                                kKeyRead, &key),
            0);
}

TEST(PosixEnv, NoProgramOnThePathMeansNoValue) {
  ScratchDir empty;
  PosixEnv env(empty.path().string());
  long status = 0;
  QueryPath(env, &status);
  EXPECT_NE(status, 0);
}

TEST(PosixEnv, NormalFilesAreRegularFiles) {
  ScratchDir dir;
  WriteFile(dir / "file", "");
  PosixEnv env("");
  EXPECT_TRUE(env.IsNormalFile((dir / "file").string()));
  EXPECT_FALSE(env.IsNormalFile(dir.path().string()));
  EXPECT_FALSE(env.IsNormalFile((dir / "missing").string()));
}

TEST(PosixEnv, StartsAProgramWithoutWaitingAndReportsFailure) {
  ScratchDir dir;
  // A path with a blank, which must not split it.
  const auto program = dir / "system info";
  const auto marker = dir / "started";
  WriteProgram(program, "sleep 1; touch '" + marker.string() + "'\n");
  PosixEnv env("");
  EXPECT_TRUE(env.StartProgram(program.string()));
  EXPECT_FALSE(std::filesystem::exists(marker)) << "it waited for the program";
  for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(std::filesystem::exists(marker));

  EXPECT_FALSE(env.StartProgram((dir / "missing").string()));
  EXPECT_FALSE(env.StartProgram(""));
  EXPECT_FALSE(env.StartProgram(dir.path().string()));
}

TEST(PosixEnv, ProgramFolderHoldsTheRunningProgram) {
  PosixEnv env("");
  EXPECT_TRUE(std::filesystem::exists(env.ProgramFolder() / "platform_tests"));
}

}  // namespace
}  // namespace quarvel::platform
