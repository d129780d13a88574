// What the program needs from the operating system, behind one narrow
// interface so that tests can put an in-memory fake in its place.
#ifndef QUARVEL_PLATFORM_ENV_H_
#define QUARVEL_PLATFORM_ENV_H_

#include <cstdint>
#include <filesystem>
#include <string>

namespace quarvel::platform {

// A registry key handle, as Windows passes it.
using RegistryKey = std::uintptr_t;
inline constexpr RegistryKey kHkeyLocalMachine = 0x80000002;
// The right to read a key's values and sub-keys, and nothing more.
inline constexpr std::uint32_t kKeyRead = 0x20019;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegDword = 4;
// The answer of a registry call that found nothing.
inline constexpr long kErrorFileNotFound = 2;

class Env {
 public:
  virtual ~Env() = default;

  // The system's own: Windows where it runs, a stand-in elsewhere.
  static Env& Default();

  // The registry's RegOpenKeyExA, RegQueryValueExA and RegCloseKey, with
  // their results: 0 is success. `size` holds the buffer's size on entry and
  // the data's size on return.
  virtual long OpenRegistryKey(RegistryKey root, const std::string& sub_key, std::uint32_t options,
                               std::uint32_t access, RegistryKey* result) = 0;
  virtual long QueryRegistryValue(RegistryKey key, const std::string& value_name,
                                  std::uint32_t* type, unsigned char* data,
                                  std::uint32_t* size) = 0;
  virtual long CloseRegistryKey(RegistryKey key) = 0;

  // Whether `path` is a normal file: not a folder, and on Windows neither
  // hidden nor a system file.
  virtual bool IsNormalFile(const std::string& path) = 0;

  // Starts the program file at `path` as a separate process in a normal
  // window, without waiting; blanks in the path do not split it. False when
  // it could not be started.
  virtual bool StartProgram(const std::string& path) = 0;

  // The folder that holds the running program.
  virtual std::filesystem::path ProgramFolder() = 0;
};

}  // namespace quarvel::platform

#endif  // QUARVEL_PLATFORM_ENV_H_
