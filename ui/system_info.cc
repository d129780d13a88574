/*
 * Finds the path of a program in the registry and starts it. StartSysInfo asks GetKeyValue for a
 * complete path first, then for a folder to which it adds the file name. Failures reach it as a
 * false result or as an exception, and both end in the same message.
 */
#include "ui/system_info.h"

#include <array>
#include <stdexcept>

namespace quarvel::ui {
namespace {

constexpr const char* kSysInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr const char* kSysInfoValue = "PATH";
constexpr const char* kSysInfoLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
constexpr const char* kSysInfoLocationValue = "MSINFO";
constexpr std::size_t kValueBufferSize = 1024;

// Closes an opened key on every path out.
class OpenKey {
 public:
  // Takes over a key that was opened successfully; copying is barred because two copies would
  // close it twice.
  OpenKey(platform::Env& env, platform::RegistryKey key) : env_(env), key_(key) {}
  ~OpenKey() { env_.CloseRegistryKey(key_); }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  platform::RegistryKey get() const { return key_; }

 private:
  platform::Env& env_;
  platform::RegistryKey key_;
};

}  // namespace

bool GetKeyValue(platform::Env& env, platform::RegistryKey KeyRoot, const std::string& KeyName,
                 const std::string& SubKeyRef, std::string& KeyVal) {
  platform::RegistryKey handle = 0;
  // Read rights alone: wider ones are refused to users who are not
  // administrators under HKEY_LOCAL_MACHINE.
  if (env.OpenRegistryKey(KeyRoot, KeyName, 0, platform::kKeyRead, &handle) != 0) {
    KeyVal.clear();
    return false;
  }
  const OpenKey key(env, handle);
  std::array<unsigned char, kValueBufferSize> buffer{};
  // Holds the buffer's capacity going in and the value's length in bytes coming out.
  std::uint32_t size = kValueBufferSize;
  std::uint32_t type = 0;
  if (env.QueryRegistryValue(key.get(), SubKeyRef, &type, buffer.data(), &size) != 0 ||
      size > kValueBufferSize) {
    KeyVal.clear();
    return false;
  }
  // Must come before the next step, which reads buffer[size - 1] and would index below the start
  // for a size of 0.
  if (size == 0) throw std::runtime_error("registry value " + SubKeyRef + " has no data");
  // A text stored with its terminating zero loses it; one without stays whole.
  const std::size_t kept = buffer[size - 1] == 0 ? size - 1 : size;
  if (type == platform::kRegSz) {
    KeyVal.assign(reinterpret_cast<const char*>(buffer.data()), kept);
  } else if (type == platform::kRegDword) {
    std::string digits = KeyVal;
    for (std::size_t i = kept; i > 0; --i) {
      constexpr char kHex[] = "0123456789ABCDEF";
      const unsigned char byte = buffer[i - 1];
      if (byte >= 16) digits += kHex[byte >> 4];
      digits += kHex[byte & 15];
    }
    KeyVal = "&h" + digits;
  }
  return true;
}

void StartSysInfo(platform::Env& env, const std::function<void(std::string_view)>& show_message) {
  try {
    std::string path;
    if (!GetKeyValue(env, platform::kHkeyLocalMachine, kSysInfoKey, kSysInfoValue, path)) {
      // The failed first lookup has cleared `path`, so the folder is read into an empty string.
      if (!GetKeyValue(env, platform::kHkeyLocalMachine, kSysInfoLocationKey, kSysInfoLocationValue,
                       path)) {
        show_message(kSysInfoUnavailable);
        return;
      }
      path += "\\MSINFO32.EXE";
      // Only this assembled path is checked for a file; one read whole from the first key goes
      // straight to StartProgram.
      if (!env.IsNormalFile(path)) {
        show_message(kSysInfoUnavailable);
        return;
      }
    }
    if (!env.StartProgram(path)) show_message(kSysInfoUnavailable);
  } catch (const std::exception&) {
    // A value without data in the first key also lands here, so the second key is not tried then.
    show_message(kSysInfoUnavailable);
  }
}

}  // namespace quarvel::ui
