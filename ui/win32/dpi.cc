/*
 * Turns layout measures into pixels and gives windows and fonts the size a DPI calls for. Each
 * DPI-aware system call is looked up by name on first use, kept in a function-local static, and
 * replaced by an older call when the lookup gives null. DpiOf gets the DPI that the other
 * functions take as a parameter; none of them stores it, so a caller passes the new value after a
 * change.
 */
#include "ui/win32/dpi.h"

#include <cmath>

namespace quarvel::ui::win32 {
namespace {

// Present from Windows 10 version 1607 on; looked up so that older systems
// still start the program.
template <typename Function>
Function User32(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

int TwipsToPixels(int twips, UINT dpi) {
  // At 96 DPI, 1440 twips give 96 pixels and 100 twips give 6.67, rounded to 7. The product is a
  // double, so it cannot overflow an int.
  return static_cast<int>(std::lround(twips * static_cast<double>(dpi) / 1440.0));
}

UINT DpiOf(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto get_dpi = User32<GetDpiForWindowFunction>("GetDpiForWindow");
  if (get_dpi != nullptr) {
    const UINT dpi = get_dpi(window);
    // Zero means the window handle was not valid; the screen's DPI serves instead.
    if (dpi != 0) return dpi;
  }
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

void SetClientSize(HWND window, int width, int height, UINT dpi) {
  using AdjustFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjust = User32<AdjustFunction>("AdjustWindowRectExForDpi");
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
  const BOOL has_menu = ::GetMenu(window) != nullptr;
  // Starts as the client area at the origin. The adjusting call moves left and top below zero, so
  // the outer size is right - left by bottom - top.
  RECT frame{0, 0, width, height};
  if (adjust != nullptr) {
    adjust(&frame, style, has_menu, ex_style, dpi);
  } else {
    ::AdjustWindowRectEx(&frame, style, has_menu, ex_style);
  }
  const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  ::SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, flags);
  // A menu bar that wraps, or a frame measured otherwise, shows in the
  // client area actually given: make up the difference.
  RECT client{};
  ::GetClientRect(window, &client);
  // A client rectangle starts at 0, 0, so right and bottom are its size. If the menu bar wraps
  // into a second row of 20 pixels, the client area is 20 short and extra_height is 20.
  const int extra_width = width - client.right;
  const int extra_height = height - client.bottom;
  if (extra_width != 0 || extra_height != 0) {
    ::SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + extra_width,
                   frame.bottom - frame.top + extra_height, flags);
  }
}

HFONT CreateDialogFont(UINT dpi) {
  using SpiForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
  static const auto spi_for_dpi = User32<SpiForDpiFunction>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (spi_for_dpi != nullptr &&
      spi_for_dpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
    return ::CreateFontIndirectW(&metrics.lfMessageFont);
  }
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    // Given at the system's DPI: scale it to the window's.
    HDC screen = ::GetDC(nullptr);
    const int system_dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    // MulDiv keeps the sign: -12 at 96 DPI becomes -18 at 144.
    metrics.lfMessageFont.lfHeight =
        ::MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), system_dpi);
    return ::CreateFontIndirectW(&metrics.lfMessageFont);
  }
  return CreatePointFont(L"Segoe UI", 9, FW_NORMAL, dpi);
}

HFONT CreatePointFont(const wchar_t* face, double points, int weight, UINT dpi) {
  LOGFONTW font{};
  // A negative height asks for the height of the characters, without internal leading: 9 points at
  // 96 DPI give -12.
  font.lfHeight = -static_cast<LONG>(std::lround(points * dpi / 72.0));
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = CLEARTYPE_QUALITY;
  wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  return ::CreateFontIndirectW(&font);
}

}  // namespace quarvel::ui::win32
