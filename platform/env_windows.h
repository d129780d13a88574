// The Windows implementation.
#ifndef QUARVEL_PLATFORM_ENV_WINDOWS_H_
#define QUARVEL_PLATFORM_ENV_WINDOWS_H_

#include "platform/env.h"

namespace quarvel::platform {

class WindowsEnv : public Env {
 public:
  long OpenRegistryKey(RegistryKey root, const std::string& sub_key, std::uint32_t options,
                       std::uint32_t access, RegistryKey* result) override;
  long QueryRegistryValue(RegistryKey key, const std::string& value_name, std::uint32_t* type,
                          unsigned char* data, std::uint32_t* size) override;
  long CloseRegistryKey(RegistryKey key) override;
  bool IsNormalFile(const std::string& path) override;
  bool StartProgram(const std::string& path) override;
  std::filesystem::path ProgramFolder() override;
};

}  // namespace quarvel::platform

#endif  // QUARVEL_PLATFORM_ENV_WINDOWS_H_
