#include "ui/win32/win32_dialogs.h"

#include <commdlg.h>

#include <vector>

#include "platform/wide_text.h"

namespace quarvel::ui::win32 {
namespace {

enum class DialogKind { kOpen, kSave };

// The system's default title, no folder, no default suffix, and a name
// typed for a file that does not exist is taken as well. Nothing when the
// user cancels. No OFN_OVERWRITEPROMPT: the commands add ".level" and ask
// before replacing a file, about the name that is saved, not the one typed.
std::optional<std::filesystem::path> Ask(HWND owner, DialogKind kind, std::string_view filter) {
  const std::wstring filter_text = FileDialogFilter(filter);
  // Room for long paths; the name starts empty.
  std::vector<wchar_t> name(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter_text.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  // The working file's path is absolute, but a changed folder would still
  // surprise whoever runs the program from a console.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  const BOOL chosen =
      kind == DialogKind::kOpen ? ::GetOpenFileNameW(&dialog) : ::GetSaveFileNameW(&dialog);
  if (!chosen) return std::nullopt;
  return std::filesystem::path(std::wstring(name.data()));
}

}  // namespace

std::wstring FileDialogFilter(std::string_view description) {
  std::wstring filter = platform::Utf8ToWide(description) + L" ";
  filter.push_back(L'\0');
  const std::size_t open = description.rfind('(');
  const std::size_t close = description.rfind(')');
  if (open != std::string_view::npos && close != std::string_view::npos && open < close) {
    filter += platform::Utf8ToWide(description.substr(open + 1, close - open - 1));
  } else {
    filter += L"*.*";
  }
  filter.push_back(L'\0');
  filter.push_back(L'\0');
  return filter;
}

void ShowMessageBox(HWND owner, std::string_view text) {
  ::MessageBoxW(owner, platform::Utf8ToWide(text).c_str(),
                platform::Utf8ToWide(kApplicationTitle).c_str(), MB_OK);
}

bool AskYesNoBox(HWND owner, std::string_view question) {
  return ::MessageBoxW(owner, platform::Utf8ToWide(question).c_str(),
                       platform::Utf8ToWide(kApplicationTitle).c_str(),
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

std::optional<std::filesystem::path> Win32Dialogs::AskOpenFile(std::string_view filter) {
  return Ask(owner_, DialogKind::kOpen, filter);
}

std::optional<std::filesystem::path> Win32Dialogs::AskSaveFile(std::string_view filter) {
  return Ask(owner_, DialogKind::kSave, filter);
}

}  // namespace quarvel::ui::win32
