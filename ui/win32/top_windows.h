// The program ends when its last top-level window has closed.
#ifndef QUARVEL_UI_WIN32_TOP_WINDOWS_H_
#define QUARVEL_UI_WIN32_TOP_WINDOWS_H_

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

}  // namespace quarvel::ui::win32

#endif  // QUARVEL_UI_WIN32_TOP_WINDOWS_H_
