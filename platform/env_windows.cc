/*
 * Answers the Env calls through the registry and Win32. The look-up of the system information
 * program first takes one registry value as a complete path, then another as a folder to which the
 * program's name is added; only the second candidate is checked on disk, so the first may still
 * fail when it is started.
 */
#include "platform/env_windows.h"

#include <vector>

#include "platform/registry_windows.h"

namespace quarvel::platform {

std::optional<std::filesystem::path> WindowsEnv::SystemInformationProgram() {
  std::wstring path;
  if (GetKeyValue(root_, software_ + L"\\Shared Tools\\MSINFO", L"PATH", path)) {
    return std::filesystem::path(path);
  }
  if (!GetKeyValue(root_, software_ + L"\\Shared Tools Location", L"MSINFO", path)) {
    return std::nullopt;
  }
  path += L"\\MSINFO32.EXE";
  if (!IsNormalFile(path)) return std::nullopt;
  return std::filesystem::path(path);
}

bool WindowsEnv::IsNormalFile(const std::filesystem::path& path) {
  // A path that is missing or cannot be queried counts as not normal.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes &
          (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

bool WindowsEnv::StartProgram(const std::filesystem::path& path) {
  if (path.empty()) return false;
  // The application name is the whole path, so its blanks never split it;
  // the command line, which CreateProcessW may write to, only repeats it.
  const std::wstring quoted = L"\"" + path.native() + L"\"";
  std::vector<wchar_t> command_line(quoted.begin(), quoted.end());
  command_line.push_back(L'\0');
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Without this flag Windows ignores wShowWindow.
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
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
    // A cut-off path returns the full buffer size, so only a smaller length is a whole path;
    // otherwise the buffer doubles, from 260 to 520 and so on. A failed call returns 0 and gives
    // an empty path.
    if (length < buffer.size()) {
      return std::filesystem::path(std::wstring(buffer.data(), length)).parent_path();
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace quarvel::platform
