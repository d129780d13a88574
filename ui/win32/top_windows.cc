#include "ui/win32/top_windows.h"

#include "platform/windows_api.h"

namespace quarvel::ui::win32 {
namespace {

int open_windows = 0;  // the user-interface thread's alone

}  // namespace

void TopWindowOpened() { ++open_windows; }

void TopWindowClosed() {
  if (--open_windows == 0) ::PostQuitMessage(0);
}

int OpenTopWindows() { return open_windows; }

int RunMessageLoop() {
  MSG message{};
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
    if (root != nullptr && ::IsDialogMessageW(root, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace quarvel::ui::win32
