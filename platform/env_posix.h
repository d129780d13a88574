// The system's programs where there is no Windows: found on the search path.
#ifndef QUARVEL_PLATFORM_ENV_POSIX_H_
#define QUARVEL_PLATFORM_ENV_POSIX_H_

#include <string>

#include "platform/env.h"

namespace quarvel::platform {

class PosixEnv : public Env {
 public:
  // `search_path` is a PATH-style list of folders.
  explicit PosixEnv(std::string search_path) : search_path_(std::move(search_path)) {}

  // The first of hardinfo2, hardinfo, kinfocenter and gnome-system-monitor
  // found as an executable file in an absolute folder of the search path.
  std::optional<std::filesystem::path> SystemInformationProgram() override;
  bool IsNormalFile(const std::filesystem::path& path) override;
  bool StartProgram(const std::filesystem::path& path) override;
  std::filesystem::path ProgramFolder() override;

 private:
  std::string search_path_;
};

}  // namespace quarvel::platform

#endif  // QUARVEL_PLATFORM_ENV_POSIX_H_
