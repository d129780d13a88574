// Runs Open and Convert the way the window does, for tests.
#ifndef QUARVEL_TESTS_CONVERSION_PASS_RUNNER_H_
#define QUARVEL_TESTS_CONVERSION_PASS_RUNNER_H_

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "conversion/conversion_pass.h"
#include "conversion/export_pass.h"
#include "tests/test_support.h"

namespace quarvel::testing {

#ifdef QUARVEL_LUAC
// Whether Lua 5.1 loads `script`, when its compiler is at hand (not in a
// cross build, whose tests run under an emulator).
inline bool LuaLoads(const std::filesystem::path& script) {
  const std::string luac = QUARVEL_LUAC;
  if (luac.empty()) return true;
  const std::string command = "'" + luac + "' -p '" + script.string() + "'";
  return std::system(command.c_str()) == 0;
}
#endif

#ifdef QUARVEL_LUA
// Whether `script` runs under the level harness (tests/lua/level_harness.lua),
// which checks every call the game's level functions take, when Lua 5.1
// is at hand.
inline bool LuaRuns(const std::filesystem::path& script) {
  const std::string lua = QUARVEL_LUA;
  if (lua.empty()) return true;
  const std::filesystem::path harness = SourceDir() / "tests" / "lua" / "level_harness.lua";
  const std::string command =
      "'" + lua + "' '" + harness.string() + "' '" + script.string() + "' >/dev/null";
  return std::system(command.c_str()) == 0;
}
#endif

// The level files below `root`, sorted; none when it is absent.
inline std::vector<std::filesystem::path> LevelFilesUnder(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> levels;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::end(it); it.increment(ec)) {
    if (it->path().extension() == ".level") levels.push_back(it->path());
  }
  std::sort(levels.begin(), levels.end());
  return levels;
}

// One run of the program: its state, generator, list and working file.
struct Session {
  ConversionState state;
  RandomSource random;
  std::vector<std::string> summary;
  ScratchDir work;
  std::filesystem::path working_file = work / "output.tmp";
  GameEdition edition = GameEdition::kHomeworld2;
  ResourcePassOptions options = {};
  // The disk's, or one that a test makes fail.
  platform::FileSystem* files = &platform::SystemFileSystem();

  std::optional<ConversionError> Open(const std::filesystem::path& level,
                                      MapListener* listener = nullptr) {
    PassFiles pass_files(*files, {working_file});
    return RunConversionPass(pass_files, state, random, level, summary, options, listener, edition);
  }
  std::optional<ConversionError> Convert(const std::filesystem::path& destination,
                                         std::string_view background = "black",
                                         std::string_view music = "amb_01") {
    return RunExportPass(*files, state, background, music, destination);
  }
  std::string Script() const { return ReadFile(working_file); }
};

// The lines of a CR LF text.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find("\r\n", begin);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 2;
  }
  return lines;
}

}  // namespace quarvel::testing

#endif  // QUARVEL_TESTS_CONVERSION_PASS_RUNNER_H_
