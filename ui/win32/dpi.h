// Layouts at the window's DPI: twips to pixels, window sizes for a client
// size, the dialog font. Newer calls are used where Windows has them.
#ifndef QUARVEL_UI_WIN32_DPI_H_
#define QUARVEL_UI_WIN32_DPI_H_

#include "platform/windows_api.h"

namespace quarvel::ui::win32 {

// 1440 twips make an inch.
int TwipsToPixels(int twips, UINT dpi);

UINT DpiOf(HWND window);

// Resizes `window` so that its client area is `width` x `height` pixels
// (below its menu bar, if it has one), keeping its top left corner.
void SetClientSize(HWND window, int width, int height, UINT dpi);

// The system's message font at `dpi`; the caller deletes it.
HFONT CreateDialogFont(UINT dpi);

// A font of `face` at `points` and `weight` at `dpi`; the caller deletes it.
HFONT CreatePointFont(const wchar_t* face, double points, int weight, UINT dpi);

}  // namespace quarvel::ui::win32

#endif  // QUARVEL_UI_WIN32_DPI_H_
