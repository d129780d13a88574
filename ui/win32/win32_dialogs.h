// The system's Open and Save dialogs and message boxes.
#ifndef QUARVEL_UI_WIN32_WIN32_DIALOGS_H_
#define QUARVEL_UI_WIN32_WIN32_DIALOGS_H_

#include <string>
#include <string_view>

#include "platform/windows_api.h"
#include "ui/commands/main_window_commands.h"

namespace quarvel::ui::win32 {

// The filter of a file dialog for a description such as "Homeworld Map
// (*.level)": the description and a blank, then the pattern in its
// parentheses, each ending in a zero, and a last zero.
std::wstring FileDialogFilter(std::string_view description);

// OK only, no icon, the application's title; modal over `owner`.
void ShowMessageBox(HWND owner, std::string_view text);

// Yes and No, No the default, a warning icon, the application's title;
// modal over `owner`. True for Yes.
bool AskYesNoBox(HWND owner, std::string_view question);

class Win32Dialogs : public WindowDialogs {
 public:
  explicit Win32Dialogs(HWND owner) : owner_(owner) {}

  std::optional<std::filesystem::path> AskOpenFile(std::string_view filter) override;
  std::optional<std::filesystem::path> AskSaveFile(std::string_view filter) override;
  void ShowMessage(std::string_view text) override { ShowMessageBox(owner_, text); }
  bool AskYesNo(std::string_view question) override { return AskYesNoBox(owner_, question); }

 private:
  HWND owner_;
};

}  // namespace quarvel::ui::win32

#endif  // QUARVEL_UI_WIN32_WIN32_DIALOGS_H_
