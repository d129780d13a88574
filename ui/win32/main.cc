// quarvel.exe: the native Windows window.
// <windows.h> before the other Windows headers.
#include "platform/windows_api.h"

#include <commctrl.h>
#include <shlobj.h>

#include <filesystem>

#include "platform/env.h"
#include "platform/interrupt_cleanup.h"
#include "ui/commands/main_window_commands.h"
#include "ui/win32/main_window.h"
#include "ui/win32/top_windows.h"

namespace {

// The user's own application data folder for this program.
std::filesystem::path UserDataFolder() {
  PWSTR folder = nullptr;
  std::filesystem::path path;
  if (::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder) == S_OK) {
    path = std::filesystem::path(folder) / "quarvel";
  }
  ::CoTaskMemFree(folder);
  return path;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  quarvel::platform::InstallInterruptCleanup();  // the working file goes even then
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  quarvel::platform::Env& env = quarvel::platform::Env::Default();
  quarvel::ui::win32::MainWindow window(
      env, quarvel::ui::ChooseWorkingFile(env.ProgramFolder(), UserDataFolder()));
  if (window.hwnd() == nullptr) return 1;
  ::ShowWindow(window.hwnd(), show);
  ::UpdateWindow(window.hwnd());
  return quarvel::ui::win32::RunMessageLoop();
}
