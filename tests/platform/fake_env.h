// An in-memory Env: a registry of keys and values, a set of normal files,
// and a record of the programs started.
#ifndef QUARVEL_TESTS_PLATFORM_FAKE_ENV_H_
#define QUARVEL_TESTS_PLATFORM_FAKE_ENV_H_

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/env.h"

namespace quarvel::testing {

class FakeEnv : public platform::Env {
 public:
  struct Value {
    std::uint32_t type = platform::kRegSz;
    std::string data;  // stored bytes, a terminating zero included where wanted
  };

  // HKEY_LOCAL_MACHINE\key, value name -> value.
  std::map<std::string, std::map<std::string, Value>> keys;
  std::set<std::string> normal_files;
  std::set<std::string> startable_programs;  // where StartProgram succeeds
  std::vector<std::string> started;
  std::vector<std::uint32_t> access_asked;
  int open_keys = 0;

  long OpenRegistryKey(platform::RegistryKey root, const std::string& sub_key, std::uint32_t,
                       std::uint32_t access, platform::RegistryKey* result) override {
    access_asked.push_back(access);
    if (root != platform::kHkeyLocalMachine) return platform::kErrorFileNotFound;
    const auto it = keys.find(sub_key);
    if (it == keys.end()) return platform::kErrorFileNotFound;
    handles_.push_back(&it->second);
    *result = handles_.size();
    ++open_keys;
    return 0;
  }

  long QueryRegistryValue(platform::RegistryKey key, const std::string& value_name,
                          std::uint32_t* type, unsigned char* data, std::uint32_t* size) override {
    const auto& values = *handles_.at(key - 1);
    const auto it = values.find(value_name);
    if (it == values.end()) return platform::kErrorFileNotFound;
    const auto needed = static_cast<std::uint32_t>(it->second.data.size());
    *type = it->second.type;
    if (needed > *size) {
      *size = needed;
      return 234;  // ERROR_MORE_DATA
    }
    std::memcpy(data, it->second.data.data(), needed);
    *size = needed;
    return 0;
  }

  long CloseRegistryKey(platform::RegistryKey) override {
    --open_keys;
    return 0;
  }

  bool IsNormalFile(const std::string& path) override { return normal_files.count(path) != 0; }

  bool StartProgram(const std::string& path) override {
    if (startable_programs.count(path) == 0) return false;
    started.push_back(path);
    return true;
  }

  std::filesystem::path ProgramFolder() override { return "/fake/bin"; }

 private:
  std::vector<const std::map<std::string, Value>*> handles_;
};

}  // namespace quarvel::testing

#endif  // QUARVEL_TESTS_PLATFORM_FAKE_ENV_H_
