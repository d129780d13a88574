// The stand-in for systems without a Windows registry.
#ifndef QUARVEL_PLATFORM_ENV_POSIX_H_
#define QUARVEL_PLATFORM_ENV_POSIX_H_

#include <string>

#include "platform/env.h"

namespace quarvel::platform {

// The registry answers one question only: the "PATH" value of
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shared Tools\MSINFO, with the first
// system information program found on `search_path` (a PATH-style list).
class PosixEnv : public Env {
 public:
  explicit PosixEnv(std::string search_path) : search_path_(std::move(search_path)) {}

  long OpenRegistryKey(RegistryKey root, const std::string& sub_key, std::uint32_t options,
                       std::uint32_t access, RegistryKey* result) override;
  long QueryRegistryValue(RegistryKey key, const std::string& value_name, std::uint32_t* type,
                          unsigned char* data, std::uint32_t* size) override;
  long CloseRegistryKey(RegistryKey key) override;
  bool IsNormalFile(const std::string& path) override;
  bool StartProgram(const std::string& path) override;
  std::filesystem::path ProgramFolder() override;

  // The first of the known system information programs on the search path.
  std::string FindSystemInformationProgram() const;

 private:
  std::string search_path_;
};

}  // namespace quarvel::platform

#endif  // QUARVEL_PLATFORM_ENV_POSIX_H_
