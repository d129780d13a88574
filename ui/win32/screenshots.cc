// Captures the native window, with the example Duel opened, and the About
// window into 24-bit BMP files, for the README; scripts/screenshots-windows.sh
// turns them into PNG files.
// Usage: quarvel-screenshots EXAMPLE_LEVEL_FILE OUTPUT_FOLDER
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/env.h"
#include "platform/wide_text.h"
#include "platform/windows_api.h"
#include "ui/win32/about_window.h"
#include "ui/win32/main_window.h"

namespace {

// Answers the open dialog with the example map, and No to any question.
class ScriptedDialogs : public quarvel::ui::WindowDialogs {
 public:
  // The path is fixed here, so each open question gets the same answer and the program runs
  // without a user.
  explicit ScriptedDialogs(std::filesystem::path level) : level_(std::move(level)) {}
  std::optional<std::filesystem::path> AskOpenFile(std::string_view) override { return level_; }
  std::optional<std::filesystem::path> AskSaveFile(std::string_view) override {
    return std::nullopt;
  }
  bool AskYesNo(std::string_view) override { return false; }
  // Goes to the error output, since a message box would wait for someone to close it. The length
  // is passed because a string_view need not end in a null.
  void ShowMessage(std::string_view text) override {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  }

 private:
  std::filesystem::path level_;
};

// Twenty rounds of handling all waiting messages and then sleeping 25 ms give the window about
// half a second to paint itself. Capture copies from the screen, so it must come after this.
void Pump() {
  for (int i = 0; i < 20; ++i) {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ::Sleep(25);
  }
}

// The window as it stands on the screen, frame and all.
bool Capture(HWND window, const std::filesystem::path& file) {
  // In screen coordinates, as the copy below is made from the screen's DC. Whatever covers the
  // window there is captured with it.
  RECT frame{};
  ::GetWindowRect(window, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom row first, as BMP files keep it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // `bits` points into memory that the bitmap owns, so the pixels must be written out before the
  // bitmap is deleted.
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
  ::GdiFlush();
  // Rows are padded to a multiple of four bytes: 401 pixels take 1203 bytes and a row of 1204.
  const DWORD row = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  const DWORD image_size = row * static_cast<DWORD>(height);
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;  // "BM"
  // The pixels follow the two headers directly, at byte 14 + 40 = 54.
  header.bfOffBits = sizeof header + sizeof info.bmiHeader;
  header.bfSize = header.bfOffBits + image_size;
  info.bmiHeader.biSizeImage = image_size;
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  out.write(static_cast<const char*>(bits), image_size);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return static_cast<bool>(out);
}

}  // namespace

// Returns 2 for a wrong number of arguments, 1 when a capture failed and 0 when both were saved.
int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quarvel-screenshots EXAMPLE_LEVEL_FILE OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path out = argv[2];
  std::filesystem::create_directories(out);
  // Declared before the window, which keeps a pointer to it, and so destroyed after it.
  ScriptedDialogs dialogs{std::filesystem::path(argv[1])};
  auto& env = quarvel::platform::Env::Default();
  const auto working_file = std::filesystem::temp_directory_path() / "quarvel-shot.tmp";
  quarvel::ui::win32::MainWindow window(env, working_file, &dialogs);
  ::SetWindowPos(window.hwnd(), nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ::ShowWindow(window.hwnd(), SW_SHOWNORMAL);
  window.Mnu_Open_Click();
  Pump();
  bool saved = Capture(window.hwnd(), out / "main_window_windows.bmp");
  window.Mnu_About_Click();
  // The click above has made the About window object, so about_window() is not null here.
  HWND about = window.about_window()->hwnd();
  ::SetWindowPos(about, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Pump();
  // Capture stands before the && so that it runs even when the first picture failed.
  saved = Capture(about, out / "about_dialog_windows.bmp") && saved;
  // With an error code, remove does not throw, and a working file that cannot be removed does not
  // change the result.
  std::error_code ec;
  std::filesystem::remove(working_file, ec);
  return saved ? 0 : 1;
}
