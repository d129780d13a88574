// The Windows implementation.
#ifndef QUARVEL_PLATFORM_ENV_WINDOWS_H_
#define QUARVEL_PLATFORM_ENV_WINDOWS_H_

#include <string>

#include "platform/env.h"
#include "platform/windows_api.h"

namespace quarvel::platform {

class WindowsEnv : public Env {
 public:
  // The system information program is looked up below `software` of
  // `root`; tests give a key of their own.
  explicit WindowsEnv(HKEY root = HKEY_LOCAL_MACHINE,
                      std::wstring software = L"SOFTWARE\\Microsoft")
      : root_(root), software_(std::move(software)) {}

  // The "PATH" value of Shared Tools\MSINFO as it stands; else
  // "MSINFO32.EXE" in the folder that the "MSINFO" value of Shared Tools
  // Location names, when that is a normal file. Nothing when neither is
  // found or a value has no data.
  std::optional<std::filesystem::path> SystemInformationProgram() override;
  bool IsNormalFile(const std::filesystem::path& path) override;
  bool StartProgram(const std::filesystem::path& path) override;
  std::filesystem::path ProgramFolder() override;

 private:
  HKEY root_;
  std::wstring software_;
};

}  // namespace quarvel::platform

#endif  // QUARVEL_PLATFORM_ENV_WINDOWS_H_
