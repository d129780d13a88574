// The program ends when its last top-level window has closed.
#ifndef QUARVEL_UI_WIN32_TOP_WINDOWS_H_
#define QUARVEL_UI_WIN32_TOP_WINDOWS_H_

#include <functional>

#include "platform/windows_api.h"

namespace quarvel::ui::win32 {

// Each top-level window calls these when it is created and when it is
// destroyed; the last one to go posts the quit message.
void TopWindowOpened();
void TopWindowClosed();
int OpenTopWindows();

// Runs the user-interface thread's messages until the quit message, with
// the keyboard moves of dialogs (Tab, Enter, Esc, access keys) in every
// window. Returns the quit message's code.
int RunMessageLoop();

// Registers the window class `class_name` of the program's top-level
// windows (the program's icon, the dialog background), once.
bool RegisterTopWindowClass(HINSTANCE instance, const wchar_t* class_name);

// What a top-level window keeps for the messages below.
struct TopWindowFrame {
  HWND hwnd = nullptr;
  HWND focus = nullptr;  // the control that had the focus last
  UINT dpi = 96;
};

// Gives the focus back to the control that had it, or to `first_control`.
void RestoreFocus(const TopWindowFrame& frame, int first_control);

// The messages that every top-level window answers alike: a DPI change
// lays the window out again through `layout`, the focus leaves and comes
// back with the window, and the window's end is counted. True, with
// `result` set, when `message` was one of them.
bool HandleFrameMessage(TopWindowFrame& frame, int first_control, UINT message, WPARAM wparam,
                        LPARAM lparam, const std::function<void()>& layout, LRESULT& result);

}  // namespace quarvel::ui::win32

#endif  // QUARVEL_UI_WIN32_TOP_WINDOWS_H_
