/*
 * Creates the About window with its controls, fonts and logo, and answers its messages. The
 * constructor makes the frame and ties it to the object, after which WindowProc hands each message
 * to Handle. Handle deals with the buttons, the drawing and the label colours itself and offers
 * the rest to HandleFrameMessage, then to DefWindowProcW. Sizes come from tables in twips, which
 * Layout and Paint convert with the DPI kept in frame_, so that must be set before either runs.
 */
#include "ui/win32/about_window.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/wide_text.h"
#include "ui/commands/control_places.h"
#include "ui/commands/main_window_commands.h"
#include "ui/commands/system_info.h"
#include "ui/win32/artwork.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/dpi.h"
#include "ui/win32/top_windows.h"
#include "ui/win32/win32_dialogs.h"

namespace quarvel::ui::win32 {
namespace {

constexpr wchar_t kClassName[] = L"QuarvelfrmAbout";

// A fixed dialog border with a close button only; a tool window stays out of
// the taskbar.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
// WS_EX_CONTROLPARENT lets Tab navigation reach the child controls.
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT;

// Layout finds each control by the identifier of its name; a name without one would give 0, so the
// build stops instead.
static_assert(EachPlaceHasAnId(kAboutPlaces));

}  // namespace

// If registering or creating fails, the object remains with a null hwnd and has no controls, fonts
// or logo. The object pointer is stored before WindowProc is installed, so that WindowProc finds
// it from its first message on.
AboutWindow::AboutWindow(platform::Env& env) : env_(env) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  if (!RegisterTopWindowClass(instance, kClassName)) return;
  // The size is provisional; Layout sets the real one once the DPI is known.
  frame_.hwnd = ::CreateWindowExW(kExStyle, kClassName, L"About", kStyle, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 400, 250, nullptr, nullptr, instance, nullptr);
  if (frame_.hwnd == nullptr) return;
  TopWindowOpened();
  ::SetWindowLongPtrW(frame_.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ::SetWindowLongPtrW(frame_.hwnd, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(&AboutWindow::WindowProc));
  // Reads frame_.hwnd when called, not now, so the box gets the handle current at that moment.
  show_message_ = [this](std::string_view text) { ShowMessageBox(frame_.hwnd, text); };
  logo_ = DrawLogo();
  frame_.dpi = DpiOf(frame_.hwnd);
  BuildControls();
  Layout();
}

AboutWindow::~AboutWindow() {
  // The window goes first, because its controls use the fonts and its destruction still sends
  // messages to Handle, which needs the members alive.
  if (frame_.hwnd != nullptr) ::DestroyWindow(frame_.hwnd);
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(dialog_font_), static_cast<HGDIOBJ>(title_font_),
                         static_cast<HGDIOBJ>(version_font_), static_cast<HGDIOBJ>(logo_)}) {
    if (object != nullptr) ::DeleteObject(object);
  }
}

void AboutWindow::BuildControls() {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  // Position and size are placeholders until Layout runs. For a child window the menu argument
  // carries the control's identifier, by which GetDlgItem finds it later.
  auto child = [&](const wchar_t* window_class, const wchar_t* text, DWORD style, int id) {
    ::CreateWindowExW(0, window_class, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10,
                      frame_.hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                      nullptr);
  };
  // The labels take no focus; the focus starts on OK and moves to System
  // Info.
  child(WC_STATICW, L"", SS_OWNERDRAW, Image1);
  // SS_NOPREFIX shows an ampersand in the text as it is instead of underlining the next letter.
  child(WC_STATICW, platform::Utf8ToWide(kApplicationTitle).c_str(), SS_LEFT | SS_NOPREFIX,
        lblTitle);
  child(WC_STATICW, platform::Utf8ToWide(VersionLine()).c_str(), SS_LEFT | SS_NOPREFIX, lblVersion);
  child(WC_STATICW, platform::Utf8ToWide(kCreditLine).c_str(), SS_LEFT | SS_NOPREFIX,
        lblDisclaimer);
  child(WC_BUTTONW, L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, cmdOK);
  child(WC_BUTTONW, L"&System Info...", WS_TABSTOP | BS_PUSHBUTTON, cmdSysInfo);
}

void AboutWindow::Layout() {
  // The first call finds null handles; a later one frees the previous fonts, so repeated layouts
  // do not pile up GDI objects.
  for (HFONT font : {dialog_font_, title_font_, version_font_}) {
    if (font != nullptr) ::DeleteObject(font);
  }
  dialog_font_ = CreateDialogFont(frame_.dpi);
  // 9.75 points come to 13 pixels at 96 DPI, as 9.75 * 96 / 72 = 13.
  title_font_ = CreatePointFont(L"Arial", 9.75, FW_BOLD, frame_.dpi);
  version_font_ = CreatePointFont(L"Arial", 9.75, FW_NORMAL, frame_.dpi);
  for (const ControlPlace& place : kAboutPlaces) {
    const int id = ControlId(place.name);
    HWND control = ::GetDlgItem(frame_.hwnd, id);
    HFONT font = id == lblTitle ? title_font_ : id == lblVersion ? version_font_ : dialog_font_;
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ::MoveWindow(control, TwipsToPixels(place.left, frame_.dpi),
                 TwipsToPixels(place.top, frame_.dpi), TwipsToPixels(place.width, frame_.dpi),
                 TwipsToPixels(place.height, frame_.dpi), TRUE);
  }
  SetClientSize(frame_.hwnd, TwipsToPixels(kAboutClient.width, frame_.dpi),
                TwipsToPixels(kAboutClient.height, frame_.dpi), frame_.dpi);
  ::InvalidateRect(frame_.hwnd, nullptr, TRUE);
}

void AboutWindow::ShowAndRaise() {
  // SW_SHOWNORMAL also restores a window that is visible but minimized; a hidden one just needs
  // SW_SHOW.
  if (frame_.hwnd == nullptr) return;
  ::ShowWindow(frame_.hwnd, ::IsWindowVisible(frame_.hwnd) ? SW_SHOWNORMAL : SW_SHOW);
  ::SetForegroundWindow(frame_.hwnd);
  ::BringWindowToTop(frame_.hwnd);
}

// Ends the window but not this object, which its owner still has to delete.
void AboutWindow::cmdOK_Click() { ::DestroyWindow(frame_.hwnd); }

void AboutWindow::cmdSysInfo_Click() { StartSysInfo(env_, show_message_); }

void AboutWindow::Paint() {
  PAINTSTRUCT paint{};
  // BeginPaint also marks the area as painted; without it Windows would keep sending WM_PAINT.
  HDC dc = ::BeginPaint(frame_.hwnd, &paint);
  for (const LinePlace& line : kAboutRule) {
    // MulDiv rounds to the nearest pixel: a width of 1 gives 1 at 96 DPI and 2 at 144. The lower
    // limit keeps a line visible.
    const int width = std::max(1, ::MulDiv(line.border_width, static_cast<int>(frame_.dpi), 96));
    // A strip of the line's width, from its start to its end included.
    const RECT strip{TwipsToPixels(line.x1, frame_.dpi), TwipsToPixels(line.y1, frame_.dpi),
                     TwipsToPixels(line.x2, frame_.dpi) + 1,
                     TwipsToPixels(line.y2, frame_.dpi) + width};
    // The table holds red in the high byte and COLORREF holds it in the low one, so 0x102030
    // becomes RGB(0x10, 0x20, 0x30).
    HBRUSH brush = ::CreateSolidBrush(
        RGB((line.colour >> 16) & 0xFF, (line.colour >> 8) & 0xFF, line.colour & 0xFF));
    ::FillRect(dc, &strip, brush);
    ::DeleteObject(brush);
  }
  ::EndPaint(frame_.hwnd, &paint);
}

LRESULT CALLBACK AboutWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* window = reinterpret_cast<AboutWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Covers messages that arrive while no object pointer is stored.
  if (window == nullptr) return ::DefWindowProcW(hwnd, message, wparam, lparam);
  return window->Handle(message, wparam, lparam);
}

LRESULT AboutWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case cmdOK:    // OK, or Enter away from System Info
        case kCancel:  // Esc
          // The window is gone after this call, so the case returns at once and leaves the frame
          // alone.
          cmdOK_Click();
          return 0;
        case cmdSysInfo:
          cmdSysInfo_Click();
          return 0;
        default:
          break;
      }
      break;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_DRAWITEM: {
      // The logo, stretched to fill its box in both directions.
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item->CtlID != static_cast<UINT>(Image1)) break;
      HDC source = ::CreateCompatibleDC(item->hDC);
      // The former bitmap is put back before the DC is deleted, which frees logo_ for the next
      // drawing.
      HGDIOBJ old = ::SelectObject(source, logo_);
      ::SetStretchBltMode(item->hDC, HALFTONE);
      ::StretchBlt(item->hDC, item->rcItem.left, item->rcItem.top,
                   item->rcItem.right - item->rcItem.left, item->rcItem.bottom - item->rcItem.top,
                   source, 0, 0, kLogoWidth, kLogoHeight, SRCCOPY);
      ::SelectObject(source, old);
      ::DeleteDC(source);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
      // The title and the credit line are black; the version keeps the
      // system's text colour.
      HDC dc = reinterpret_cast<HDC>(wparam);
      const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lparam));
      ::SetTextColor(dc, id == lblVersion ? ::GetSysColor(COLOR_BTNTEXT) : RGB(0, 0, 0));
      ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
      // Windows fills the label's background with the returned brush. It is a system brush, so
      // nobody deletes it.
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    default:
      break;
  }
  LRESULT result = 0;
  // True means the message is answered and `result` holds the reply; otherwise the default
  // procedure gets it.
  if (HandleFrameMessage(
          frame_, cmdOK, message, wparam, lparam, [this] { Layout(); }, result)) {
    return result;
  }
  return ::DefWindowProcW(frame_.hwnd, message, wparam, lparam);
}

}  // namespace quarvel::ui::win32
