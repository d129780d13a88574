/*
 * Calls the harness's check_level on a script; one Lua state, loaded in the constructor, serves
 * every Check, so each call pops what it pushed.
 */
#include "fuzz/level_check.h"

#include <stdexcept>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace quarvel::fuzz {

LevelCheck::LevelCheck(const std::string& harness_path) : lua_(luaL_newstate()) {
  if (lua_ == nullptr) throw std::runtime_error("cannot create a Lua state");
  luaL_openlibs(lua_);
  if (luaL_dofile(lua_, harness_path.c_str()) != 0) {
    // Copied because lua_close frees the Lua string; a throwing constructor runs no destructor,
    // hence the close here.
    const std::string message = lua_tostring(lua_, -1);
    lua_close(lua_);
    throw std::runtime_error("cannot load " + harness_path + ": " + message);
  }
}

LevelCheck::~LevelCheck() { lua_close(lua_); }

std::string LevelCheck::Check(std::string_view script) {
  lua_getglobal(lua_, "check_level");
  lua_pushlstring(lua_, script.data(), script.size());
  lua_pushliteral(lua_, "script");
  // Failure leaves one message to pop, success two results: the pass flag, then the message.
  if (lua_pcall(lua_, 2, 2, 0) != 0) {
    std::string message = lua_tostring(lua_, -1);
    lua_pop(lua_, 1);
    return "the check itself failed: " + message;
  }
  std::string result;
  if (!lua_toboolean(lua_, -2)) {
    const char* message = lua_tostring(lua_, -1);
    result = message != nullptr ? message : "failed";
  }
  lua_pop(lua_, 2);
  return result;
}

}  // namespace quarvel::fuzz
