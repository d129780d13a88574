// The project's Lua check of a level script, in process: the script must
// parse and run under tests/lua/level_harness.lua.
#ifndef QUARVEL_FUZZ_LEVEL_CHECK_H_
#define QUARVEL_FUZZ_LEVEL_CHECK_H_

#include <string>
#include <string_view>

struct lua_State;

namespace quarvel::fuzz {

class LevelCheck {
 public:
  // Loads the harness from `harness_path`; throws std::runtime_error if it
  // cannot.
  explicit LevelCheck(const std::string& harness_path);
  ~LevelCheck();
  LevelCheck(const LevelCheck&) = delete;
  LevelCheck& operator=(const LevelCheck&) = delete;

  // Empty when the script passes, else why not.
  std::string Check(std::string_view script);

 private:
  lua_State* lua_;
};

}  // namespace quarvel::fuzz

#endif  // QUARVEL_FUZZ_LEVEL_CHECK_H_
