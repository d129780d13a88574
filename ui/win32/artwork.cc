/*
 * Paints the logo into a new bitmap with GDI calls. DrawLogo fills the background row by row, sets
 * the stars, then has Orbit draw two turned ellipses and puts a white disc over their centre.
 * Orbit relies on DrawLogo having switched the DC to GM_ADVANCED, and resets the transform so that
 * later drawing uses plain pixels again.
 */
#include "ui/win32/artwork.h"

#include <cmath>
#include <initializer_list>

namespace quarvel::ui::win32 {
namespace {

// An ellipse outline of `width` x `height` centred on (x, y), turned by
// `degrees`, drawn with a pen of `pen_width`.
void Orbit(HDC dc, double x, double y, double width, double height, double degrees, COLORREF colour,
           int pen_width) {
  const double radians = degrees * 3.14159265358979 / 180.0;
  XFORM turn{};
  // Turns about the origin, then moves to (x, y). At 60 degrees around (60, 39.5) the point (26,
  // 0) lands near (73, 62), clockwise on screen because y grows downwards.
  turn.eM11 = static_cast<FLOAT>(std::cos(radians));
  turn.eM12 = static_cast<FLOAT>(std::sin(radians));
  turn.eM21 = -turn.eM12;
  turn.eM22 = turn.eM11;
  turn.eDx = static_cast<FLOAT>(x);
  turn.eDy = static_cast<FLOAT>(y);
  ::SetWorldTransform(dc, &turn);
  HPEN pen = ::CreatePen(PS_SOLID, pen_width, colour);
  HGDIOBJ old_pen = ::SelectObject(dc, pen);
  HGDIOBJ old_brush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  ::Ellipse(dc, static_cast<int>(-width / 2), static_cast<int>(-height / 2),
            static_cast<int>(width / 2), static_cast<int>(height / 2));
  ::SelectObject(dc, old_brush);
  ::SelectObject(dc, old_pen);
  ::DeleteObject(pen);
  ::ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
}

}  // namespace

HBITMAP DrawLogo() {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  // Made from the screen DC, since a new memory DC holds a monochrome bitmap and would yield
  // another.
  HBITMAP logo = ::CreateCompatibleBitmap(screen, kLogoWidth, kLogoHeight);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, logo);

  // The sky, darker at the top.
  for (int row = 0; row < kLogoHeight; ++row) {
    // Runs from 0 to 1, so the colour goes from RGB(10, 16, 40) in row 0 to RGB(40, 56, 110) in
    // row 78.
    const double t = row / static_cast<double>(kLogoHeight - 1);
    HBRUSH band =
        ::CreateSolidBrush(RGB(static_cast<int>(10 + 30 * t), static_cast<int>(16 + 40 * t),
                               static_cast<int>(40 + 70 * t)));
    const RECT line{0, row, kLogoWidth, row + 1};
    ::FillRect(dc, &line, band);
    ::DeleteObject(band);
  }
  for (const POINT star : {POINT{9, 12}, POINT{27, 61}, POINT{101, 15}, POINT{112, 58},
                           POINT{85, 70}, POINT{15, 40}, POINT{70, 8}}) {
    ::SetPixel(dc, star.x, star.y, RGB(200, 210, 255));
  }

  // The mark, 64 pixels square, in the middle.
  ::SetGraphicsMode(dc, GM_ADVANCED);
  const double cx = 60, cy = 39.5, scale = 2.0;
  Orbit(dc, cx, cy, 26 * scale, 12 * scale, 0, RGB(240, 200, 90), 4);
  Orbit(dc, cx, cy, 26 * scale, 12 * scale, 60, RGB(120, 200, 255), 4);
  HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
  HGDIOBJ old_brush = ::SelectObject(dc, white);
  // Without a pen the disc gets no outline.
  HGDIOBJ old_pen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
  ::Ellipse(dc, 54, 33, 67, 47);
  ::SelectObject(dc, old_pen);
  ::SelectObject(dc, old_brush);
  ::DeleteObject(white);

  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  // Already selected out of `dc`, so the caller can select it into a DC of its own.
  return logo;
}

}  // namespace quarvel::ui::win32
