#include "platform/env_windows.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <vector>

namespace quarvel::platform {

long WindowsEnv::OpenRegistryKey(RegistryKey root, const std::string& sub_key,
                                 std::uint32_t options, std::uint32_t access, RegistryKey* result) {
  HKEY key = nullptr;
  const LONG status = ::RegOpenKeyExA(reinterpret_cast<HKEY>(root), sub_key.c_str(), options,
                                      static_cast<REGSAM>(access), &key);
  *result = reinterpret_cast<RegistryKey>(key);
  return status;
}

long WindowsEnv::QueryRegistryValue(RegistryKey key, const std::string& value_name,
                                    std::uint32_t* type, unsigned char* data, std::uint32_t* size) {
  DWORD value_type = 0;
  DWORD value_size = *size;
  const LONG status = ::RegQueryValueExA(reinterpret_cast<HKEY>(key), value_name.c_str(), nullptr,
                                         &value_type, data, &value_size);
  *type = value_type;
  *size = value_size;
  return status;
}

long WindowsEnv::CloseRegistryKey(RegistryKey key) {
  return ::RegCloseKey(reinterpret_cast<HKEY>(key));
}

bool WindowsEnv::IsNormalFile(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes &
          (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

bool WindowsEnv::StartProgram(const std::string& path) {
  if (path.empty()) return false;
  // The application name is the whole path, so its blanks never split it.
  std::vector<char> command_line;
  const std::string quoted = "\"" + path + "\"";
  command_line.assign(quoted.begin(), quoted.end());
  command_line.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(path.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
    return false;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

std::filesystem::path WindowsEnv::ProgramFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length < buffer.size()) {
      return std::filesystem::path(std::wstring(buffer.data(), length)).parent_path();
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace quarvel::platform
