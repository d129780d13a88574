/*
 * Counts the program's open top-level windows and gives them one message loop, one class setup and
 * shared answers to common messages. A window reports its creation through TopWindowOpened, while
 * HandleFrameMessage reports its end on WM_NCDESTROY. When the count falls to zero, the posted
 * quit message ends RunMessageLoop. A window that passes WM_NCDESTROY here must not call
 * TopWindowClosed itself, or it is counted twice.
 */
#include "ui/win32/top_windows.h"

#include "platform/windows_api.h"
#include "ui/win32/control_ids.h"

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
  // GetMessageW returns 0 for WM_QUIT and -1 on an error, so "> 0" ends the loop on both.
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Messages often go to a child control, but IsDialogMessageW needs the window that contains
    // it. What it handles is already dispatched, hence the continue.
    HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
    if (root != nullptr && ::IsDialogMessageW(root, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

bool RegisterTopWindowClass(HINSTANCE instance, const wchar_t* class_name) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  // A second registration of the same name would fail, so a class that exists counts as success.
  if (::GetClassInfoExW(instance, class_name, &window_class)) return true;
  window_class.lpfnWndProc = ::DefWindowProcW;  // replaced per window
  window_class.hInstance = instance;
  window_class.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
  window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = class_name;
  return ::RegisterClassExW(&window_class) != 0;
}

void RestoreFocus(const TopWindowFrame& frame, int first_control) {
  ::SetFocus(frame.focus != nullptr && ::IsWindow(frame.focus)
                 ? frame.focus
                 : ::GetDlgItem(frame.hwnd, first_control));
}

bool HandleFrameMessage(TopWindowFrame& frame, int first_control, UINT message, WPARAM wparam,
                        LPARAM lparam, const std::function<void()>& layout, LRESULT& result) {
  result = 0;
  switch (message) {
    case WM_DPICHANGED: {
      // Stored before the resize and layout(), so that both see the new DPI, such as 144 for 150%
      // scaling.
      frame.dpi = HIWORD(wparam);
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      ::SetWindowPos(frame.hwnd, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      layout();
      return true;
    }
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        // Focus outside this window leaves the remembered control unchanged.
        if (focus != nullptr && ::IsChild(frame.hwnd, focus)) frame.focus = focus;
      } else {
        RestoreFocus(frame, first_control);
      }
      return true;
    case WM_SETFOCUS:
      RestoreFocus(frame, first_control);
      return true;
    case WM_NCDESTROY: {
      // The local copy outlives the cleared field, because DefWindowProcW still needs the handle.
      HWND hwnd = frame.hwnd;
      frame.hwnd = nullptr;
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      TopWindowClosed();
      result = ::DefWindowProcW(hwnd, message, wparam, lparam);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace quarvel::ui::win32
