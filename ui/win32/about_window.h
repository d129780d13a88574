// The About window, frmAbout: modeless, without an owner, kept out of the
// taskbar.
#ifndef QUARVEL_UI_WIN32_ABOUT_WINDOW_H_
#define QUARVEL_UI_WIN32_ABOUT_WINDOW_H_

#include <functional>
#include <string_view>

#include "platform/env.h"
#include "platform/windows_api.h"
#include "ui/win32/top_windows.h"

namespace quarvel::ui::win32 {

class AboutWindow {
 public:
  explicit AboutWindow(platform::Env& env);
  ~AboutWindow();
  AboutWindow(const AboutWindow&) = delete;
  AboutWindow& operator=(const AboutWindow&) = delete;

  // Null when the window could not be made, or once it was closed.
  HWND hwnd() const { return frame_.hwnd; }
  void ShowAndRaise();

  // Where "System Information Is Unavailable" goes; a message box unless a
  // test says otherwise.
  void set_show_message(std::function<void(std::string_view)> show) {
    show_message_ = std::move(show);
  }

  void cmdOK_Click();
  void cmdSysInfo_Click();

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void BuildControls();
  void Layout();
  void Paint();

  platform::Env& env_;
  std::function<void(std::string_view)> show_message_;
  TopWindowFrame frame_;
  HFONT dialog_font_ = nullptr;
  HFONT title_font_ = nullptr;
  HFONT version_font_ = nullptr;
  HBITMAP logo_ = nullptr;
};

}  // namespace quarvel::ui::win32

#endif  // QUARVEL_UI_WIN32_ABOUT_WINDOW_H_
