// An in-memory Env: a system information program or none, a set of normal
// files, and a record of the programs started.
#ifndef QUARVEL_TESTS_PLATFORM_FAKE_ENV_H_
#define QUARVEL_TESTS_PLATFORM_FAKE_ENV_H_

#include <set>
#include <stdexcept>
#include <vector>

#include "platform/env.h"

namespace quarvel::testing {

class FakeEnv : public platform::Env {
 public:
  std::optional<std::filesystem::path> system_information_program;
  bool lookup_fails = false;  // the look-up throws
  std::set<std::filesystem::path> normal_files;
  std::set<std::filesystem::path> startable_programs;  // where StartProgram succeeds
  std::vector<std::filesystem::path> started;

  std::optional<std::filesystem::path> SystemInformationProgram() override {
    if (lookup_fails) throw std::runtime_error("look-up failed");
    return system_information_program;
  }

  bool IsNormalFile(const std::filesystem::path& path) override {
    return normal_files.count(path) != 0;
  }

  bool StartProgram(const std::filesystem::path& path) override {
    if (startable_programs.count(path) == 0) return false;
    started.push_back(path);
    return true;
  }

  std::filesystem::path ProgramFolder() override { return "/fake/bin"; }
};

}  // namespace quarvel::testing

#endif  // QUARVEL_TESTS_PLATFORM_FAKE_ENV_H_
