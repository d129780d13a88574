/*
 * Builds the one Env for the platform on first use; on POSIX it keeps the PATH of that first call.
 */
#include "platform/env.h"

#ifdef _WIN32
#include "platform/env_windows.h"
#else
#include <cstdlib>

#include "platform/env_posix.h"
#endif

namespace quarvel::platform {

Env& Env::Default() {
#ifdef _WIN32
  static WindowsEnv env;
#else
  const char* path = std::getenv("PATH");
  static PosixEnv env(path != nullptr ? path : "/usr/bin:/bin");
#endif
  return env;
}

}  // namespace quarvel::platform
