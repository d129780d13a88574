// The main window, Form1: a thin Win32 shell over MainWindowCommands.
#ifndef QUARVEL_UI_WIN32_MAIN_WINDOW_H_
#define QUARVEL_UI_WIN32_MAIN_WINDOW_H_

#include <filesystem>
#include <memory>

#include "platform/env.h"
#include "platform/windows_api.h"
#include "ui/commands/main_window_commands.h"
#include "ui/win32/top_windows.h"

namespace quarvel::ui::win32 {

class AboutWindow;

class MainWindow {
 public:
  // `dialogs` replaces the system's file dialogs and message boxes when
  // given, as tests do; the window does not own it. The window is shown by
  // the caller.
  MainWindow(platform::Env& env, std::filesystem::path working_file,
             WindowDialogs* dialogs = nullptr);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Null when the window could not be made, or once it was closed.
  HWND hwnd() const { return frame_.hwnd; }
  MainWindowCommands& commands() { return *commands_; }
  // The About window while one is open.
  AboutWindow* about_window() const { return about_.get(); }

  void Mnu_Open_Click();
  void Mnu_Convert_Click();
  void Mnu_About_Click();

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void BuildControls();
  void Layout();
  void Form_Load();
  void ShowListLines();

  platform::Env& env_;
  std::filesystem::path working_file_;
  WindowDialogs* given_dialogs_;
  std::unique_ptr<WindowDialogs> own_dialogs_;
  std::unique_ptr<MainWindowCommands> commands_;
  std::unique_ptr<AboutWindow> about_;
  TopWindowFrame frame_;
  HFONT font_ = nullptr;
};

}  // namespace quarvel::ui::win32

#endif  // QUARVEL_UI_WIN32_MAIN_WINDOW_H_
