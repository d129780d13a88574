/*
 * Builds a top-level window with a menu bar, a list box and two drop-down lists, and hands what
 * the user does to a MainWindowCommands object. Messages reach WindowProc, which finds the object
 * through the window's user data and calls Handle; menu choices and selections go on to commands_,
 * and changed list lines come back through a callback to ShowListLines. The constructor's order
 * matters: window, commands, controls, layout, then the first selections. Layout takes its sizes
 * from frame_.dpi and can run again, replacing font_ each time.
 */
#include "ui/win32/main_window.h"

#include <commctrl.h>

#include <string>

#include "conversion/script_choices.h"
#include "platform/wide_text.h"
#include "ui/commands/control_places.h"
#include "ui/win32/about_window.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/dpi.h"
#include "ui/win32/top_windows.h"
#include "ui/win32/win32_dialogs.h"

namespace quarvel::ui::win32 {
namespace {

constexpr wchar_t kClassName[] = L"QuarvelForm1";

// A fixed single border that can be minimized and closed, not maximized.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// Layout finds every control through the id of its place's name, so a place that fails this check
// stops the build.
static_assert(EachPlaceHasAnId(kMainWindowPlaces));

// How far a drop-down list opens below its box, in twips.
constexpr int kDropDownHeight = 3000;

// A popup appended with MF_POPUP belongs to the bar, and the bar belongs to the window it is given
// to. Destroying that window destroys all three, so no handle is kept.
HMENU BuildMenus() {
  HMENU file = ::CreatePopupMenu();
  ::AppendMenuW(file, MF_STRING, Mnu_Open, L"&Open");
  ::AppendMenuW(file, MF_STRING, Mnu_Convert, L"&Convert");
  ::AppendMenuW(file, MF_SEPARATOR, 0, nullptr);  // tiret
  ::AppendMenuW(file, MF_STRING, Mnu_Exit, L"&Exit");
  HMENU help = ::CreatePopupMenu();
  ::AppendMenuW(help, MF_STRING, Mnu_About, L"About");
  HMENU bar = ::CreateMenu();
  ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
  ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"Help");
  return bar;
}

template <std::size_t N>
void FillChoices(HWND combo, const std::array<std::string_view, N>& choices) {
  for (std::string_view choice : choices) {
    ::SendMessageW(combo, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(platform::Utf8ToWide(choice).c_str()));
  }
}

// The search starts at -1, before the first entry, so it covers the whole list; it compares
// without regard to case. A text that is not in the list selects the first entry.
void SelectText(HWND combo, std::string_view text) {
  const std::wstring wide = platform::Utf8ToWide(text);
  const LRESULT index = ::SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(wide.c_str()));
  ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index == CB_ERR ? 0 : index), 0);
}

std::string SelectedText(HWND combo) {
  const LRESULT index = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return {};
  const LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  // CB_GETLBTEXT also writes a terminating null, which CB_GETLBTEXTLEN does not count: a text of 5
  // characters needs room for 6 and is cut back to 5 below.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return platform::WideToUtf8(text);
}

// A drop-down list's closed box is as high as its font makes it; set the
// height of its selection field so that the box is `height` pixels.
void SetClosedHeight(HWND combo, int height) {
  auto closed = [combo] {
    RECT box{};
    ::GetWindowRect(combo, &box);
    return static_cast<int>(box.bottom - box.top);
  };
  // The box is the field and a frame of fixed size: measure the frame with
  // the font's own field, then make up the difference.
  const auto field =
      static_cast<int>(::SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  ::SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
  // With a field of 16 and a closed box of 22 the frame is 6; a wanted height of 21 then gives a
  // field of 15. A height no larger than the frame leaves the font's own field.
  const int frame = closed() - field;
  if (height - frame > 0) {
    ::SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height - frame);
  }
}

}  // namespace

// An early return leaves hwnd() null and commands_ unset, so a caller checks hwnd() before it uses
// commands().
MainWindow::MainWindow(platform::Env& env, std::filesystem::path working_file,
                       WindowDialogs* dialogs)
    : env_(env), working_file_(std::move(working_file)), given_dialogs_(dialogs) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  if (!RegisterTopWindowClass(instance, kClassName)) return;
  const std::wstring title = platform::Utf8ToWide(kApplicationTitle);
  frame_.hwnd =
      ::CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, title.c_str(), kStyle, CW_USEDEFAULT,
                        CW_USEDEFAULT, 400, 300, nullptr, BuildMenus(), instance, nullptr);
  if (frame_.hwnd == nullptr) return;
  // Below, the user data is set before the window procedure, so that WindowProc finds this object
  // from its first message on.
  TopWindowOpened();
  ::SetWindowLongPtrW(frame_.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ::SetWindowLongPtrW(frame_.hwnd, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(&MainWindow::WindowProc));
  // The system's dialogs are made only when none were given, and only now because they take the
  // window's handle.
  if (given_dialogs_ == nullptr) own_dialogs_ = std::make_unique<Win32Dialogs>(frame_.hwnd);
  commands_ = std::make_unique<MainWindowCommands>(
      given_dialogs_ != nullptr ? *given_dialogs_ : *own_dialogs_, working_file_);
  // The callback holds `this`, which stays valid because the class cannot be copied or moved.
  commands_->set_list_changed([this] { ShowListLines(); });
  // Each step needs the one before: Layout uses the DPI and the controls, and Form_Load selects
  // entries that BuildControls put into the lists.
  frame_.dpi = DpiOf(frame_.hwnd);
  BuildControls();
  Layout();
  Form_Load();
}

MainWindow::~MainWindow() {
  // The window goes first, while the members its messages may reach still exist. The font follows
  // once no control uses it.
  if (frame_.hwnd != nullptr) ::DestroyWindow(frame_.hwnd);
  if (font_ != nullptr) ::DeleteObject(font_);
}

// The controls start at a placeholder size of 10 x 10 pixels; Layout moves them to their places.
// For a child window the menu parameter carries the control's id, by which GetDlgItem finds it and
// WM_COMMAND names it.
void MainWindow::BuildControls() {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  auto child = [&](const wchar_t* window_class, const wchar_t* text, DWORD style, int id) {
    return ::CreateWindowExW(id == List1 ? WS_EX_CLIENTEDGE : 0, window_class, text,
                             WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, frame_.hwnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  // Made in the order the focus moves: List1, Combo1, Combo2. The labels
  // take no focus and have no access key.
  child(WC_LISTBOXW, L"List1", WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, List1);
  child(WC_STATICW, L"Background:", SS_LEFT | SS_NOPREFIX, Label1);
  FillChoices(child(WC_COMBOBOXW, L"Combo1", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, Combo1),
              kBackgrounds);
  child(WC_STATICW, L"Music:", SS_LEFT | SS_NOPREFIX, Label2);
  FillChoices(child(WC_COMBOBOXW, L"Combo2", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, Combo2),
              kMusicTracks);
}

// Runs once from the constructor and is also handed to HandleFrameMessage as a callback, so it
// must work on a window that is already laid out.
void MainWindow::Layout() {
  HFONT font = CreateDialogFont(frame_.dpi);
  for (const ControlPlace& place : kMainWindowPlaces) {
    const int id = ControlId(place.name);
    HWND control = ::GetDlgItem(frame_.hwnd, id);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The height given to a drop-down list includes its opened part: 315 twips and the 3000 of
    // kDropDownHeight make 221 pixels at 96 DPI. SetClosedHeight then sets the closed box alone,
    // after WM_SETFONT, since it measures with the font in use.
    const bool combo = id == Combo1 || id == Combo2;
    ::MoveWindow(control, TwipsToPixels(place.left, frame_.dpi),
                 TwipsToPixels(place.top, frame_.dpi), TwipsToPixels(place.width, frame_.dpi),
                 TwipsToPixels(place.height + (combo ? kDropDownHeight : 0), frame_.dpi), TRUE);
    if (combo) SetClosedHeight(control, TwipsToPixels(place.height, frame_.dpi));
  }
  // The old font may go only now that the controls have the new one. On the first run there is
  // none.
  if (font_ != nullptr) ::DeleteObject(font_);
  font_ = font;
  SetClientSize(frame_.hwnd, TwipsToPixels(kMainWindowClient.width, frame_.dpi),
                TwipsToPixels(kMainWindowClient.height, frame_.dpi), frame_.dpi);
}

void MainWindow::Form_Load() {
  // The commands load first, as the selections below read their background and music. CB_SETCURSEL
  // sends no CBN_SELCHANGE, so these selections do not come back through Handle.
  commands_->Form_Load();
  SelectText(::GetDlgItem(frame_.hwnd, Combo1), commands_->background());
  SelectText(::GetDlgItem(frame_.hwnd, Combo2), commands_->music());
}

void MainWindow::ShowListLines() {
  HWND list = ::GetDlgItem(frame_.hwnd, List1);
  ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
  // The list box keeps its own copy of each string, so the temporary wide text need only last for
  // the call. Without LBS_SORT the lines stay in the order of list_lines().
  for (const std::string& line : commands_->list_lines()) {
    ::SendMessageW(list, LB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(platform::Utf8ToWide(line).c_str()));
  }
  ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  // Shown at once: a long Open goes on after each line.
  ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void MainWindow::Mnu_Open_Click() { commands_->Mnu_Open_Click(); }

void MainWindow::Mnu_Convert_Click() { commands_->Mnu_Convert_Click(); }

void MainWindow::Mnu_About_Click() {
  // One About window at a time, without an owner; a closed one is gone and
  // the next About makes it afresh.
  if (about_ == nullptr || about_->hwnd() == nullptr) about_ = std::make_unique<AboutWindow>(env_);
  about_->ShowAndRaise();
}

LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* window = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (window == nullptr) return ::DefWindowProcW(hwnd, message, wparam, lparam);
  return window->Handle(message, wparam, lparam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      // The low word is the id of the menu item or control. For a control the high word is its
      // notification code and lparam its handle.
      switch (LOWORD(wparam)) {
        case Mnu_Open:
          Mnu_Open_Click();
          return 0;
        case Mnu_Convert:
          Mnu_Convert_Click();
          return 0;
        // Only the window ends here; this object lives on until its owner destroys it.
        case Mnu_Exit:
          ::DestroyWindow(frame_.hwnd);
          return 0;
        case Mnu_About:
          Mnu_About_Click();
          return 0;
        case Combo1:
          // Other notifications, such as the list opening or closing, change nothing and end here
          // too.
          if (HIWORD(wparam) == CBN_SELCHANGE) {
            commands_->set_background(SelectedText(reinterpret_cast<HWND>(lparam)));
          }
          return 0;
        case Combo2:
          if (HIWORD(wparam) == CBN_SELCHANGE) {
            commands_->set_music(SelectedText(reinterpret_cast<HWND>(lparam)));
          }
          return 0;
        default:
          break;
      }
      break;
    default:
      break;
  }
  LRESULT result = 0;
  // Whatever the switch left alone, the list box's own notifications included, is offered to the
  // shared frame code first. `result` counts only when that returns true; otherwise the system's
  // default applies.
  if (HandleFrameMessage(
          frame_, List1, message, wparam, lparam, [this] { Layout(); }, result)) {
    return result;
  }
  return ::DefWindowProcW(frame_.hwnd, message, wparam, lparam);
}

}  // namespace quarvel::ui::win32
