/*
 * Shows a map's picture in a resizable window and paints it with GDI. On each paint CurrentDrawing
 * makes a drawing for the present client size, and PaintDrawing visits its shapes with
 * ShapePainter, which takes pens and brushes from ShapeTools. Nothing drawn is kept between
 * paints, so a new size needs only an invalidated client area. The map is shared and constant,
 * while the commands object is held by reference and must outlive the window.
 */
#include "ui/win32/preview_window.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "platform/wide_text.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/dpi.h"

namespace quarvel::ui::win32 {
namespace {

constexpr wchar_t kClassName[] = L"QuarvelPreview";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// Behind every translucent shape stands a view of this colour.
constexpr preview::Colour kBehind{24, 30, 42};

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int Px(double value) { return static_cast<int>(std::lround(value)); }

// White at alpha 0.5 over kBehind gives 140, 143, 149: red is 255 * 0.5 + 24 * 0.5 = 139.5,
// rounded up. The clamp keeps each result within a byte even when alpha lies outside 0 to 1.
COLORREF Mixed(const preview::Colour& colour) {
  const double a = std::clamp(colour.alpha, 0.0, 1.0);
  const auto mix = [a](std::uint8_t front, std::uint8_t back) {
    return static_cast<BYTE>(std::lround(front * a + back * (1 - a)));
  };
  return RGB(mix(colour.r, kBehind.r), mix(colour.g, kBehind.g), mix(colour.b, kBehind.b));
}

// The pen and brush of one shape, selected into the DC while it lives.
class ShapeTools {
 public:
  // A missing fill or stroke leaves its handle null, and the stock null brush or pen is selected
  // in its place, so that GDI does not use whatever the DC held before. Stroke widths that round
  // to 0 become 1.
  ShapeTools(HDC dc, const std::optional<preview::Colour>& fill,
             const std::optional<preview::Colour>& stroke, double stroke_width)
      : dc_(dc),
        brush_(fill ? ::CreateSolidBrush(Mixed(*fill)) : nullptr),
        pen_(stroke ? ::CreatePen(PS_SOLID, std::max(1, Px(stroke_width)), Mixed(*stroke))
                    : nullptr) {
    old_brush_ = ::SelectObject(dc_, brush_ != nullptr ? brush_ : ::GetStockObject(NULL_BRUSH));
    old_pen_ = ::SelectObject(dc_, pen_ != nullptr ? pen_ : ::GetStockObject(NULL_PEN));
  }
  // GDI objects must not be deleted while selected into a DC, so the old ones go back first. A
  // null handle here means a stock object was used, which is not ours to delete.
  ~ShapeTools() {
    ::SelectObject(dc_, old_brush_);
    ::SelectObject(dc_, old_pen_);
    if (brush_ != nullptr) ::DeleteObject(brush_);
    if (pen_ != nullptr) ::DeleteObject(pen_);
  }
  // A copy would delete the same brush and pen a second time.
  ShapeTools(const ShapeTools&) = delete;
  ShapeTools& operator=(const ShapeTools&) = delete;

 private:
  HDC dc_;
  HBRUSH brush_;
  HPEN pen_;
  HGDIOBJ old_brush_;
  HGDIOBJ old_pen_;
};

// One overload per kind of shape, for std::visit; a kind without a matching overload does not
// compile.
struct ShapePainter {
  HDC dc;

  void operator()(const preview::RectShape& rect) const {
    // A filled rectangle without an edge covers its right and bottom pixels
    // too, as it does in the other drawings.
    const bool edge = rect.stroke.has_value();
    // With a null pen, Rectangle draws one pixel less in width and height. For x 10 and width 20
    // the right side passed is 31 without an edge and 30 with a one-pixel edge, and both cover
    // pixels 10 to 29. Rounding x + width, not width alone, lets neighbouring shapes meet without
    // a gap.
    const ShapeTools tools(dc, rect.fill, rect.stroke, rect.stroke_width);
    ::Rectangle(dc, Px(rect.x), Px(rect.y), Px(rect.x + rect.width) + (edge ? 0 : 1),
                Px(rect.y + rect.height) + (edge ? 0 : 1));
  }
  void operator()(const preview::CircleShape& circle) const {
    const ShapeTools tools(dc, circle.fill, circle.stroke, circle.stroke_width);
    ::Ellipse(dc, Px(circle.cx - circle.radius), Px(circle.cy - circle.radius),
              Px(circle.cx + circle.radius), Px(circle.cy + circle.radius));
  }
  void operator()(const preview::LineShape& line) const {
    // The line's colour goes in as the stroke, since GDI draws lines with the pen.
    const ShapeTools tools(dc, std::nullopt, line.colour, line.width);
    ::MoveToEx(dc, Px(line.x1), Px(line.y1), nullptr);
    ::LineTo(dc, Px(line.x2), Px(line.y2));
  }
  void operator()(const preview::TextShape& text) const {
    // The size is negative to mean character height, and at least 1 because a height of 0 would
    // make GDI choose its default size.
    HFONT font =
        ::CreateFontW(-std::max(1, Px(text.size)), 0, 0, 0, text.bold ? FW_BOLD : FW_NORMAL, FALSE,
                      FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
    const HGDIOBJ old_font = ::SelectObject(dc, font);
    // text.y is the baseline, and the anchor decides whether text.x is the left end, the centre or
    // the right end. TA_NOUPDATECP makes TextOutW use the point it is given instead of the DC's
    // current position.
    UINT align = TA_BASELINE | TA_NOUPDATECP;
    switch (text.anchor) {
      case preview::TextAnchor::kStart:
        align |= TA_LEFT;
        break;
      case preview::TextAnchor::kMiddle:
        align |= TA_CENTER;
        break;
      case preview::TextAnchor::kEnd:
        align |= TA_RIGHT;
        break;
    }
    ::SetTextAlign(dc, align);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, Mixed(text.colour));
    const std::wstring wide = platform::Utf8ToWide(text.text);
    ::TextOutW(dc, Px(text.x), Px(text.y), wide.c_str(), static_cast<int>(wide.size()));
    ::SelectObject(dc, old_font);
    ::DeleteObject(font);
  }
};

}  // namespace

void PaintDrawing(HDC dc, const preview::Drawing& drawing) {
  // Shapes are painted in list order, so a later one covers an earlier one.
  for (const preview::Shape& shape : drawing.shapes) std::visit(ShapePainter{dc}, shape);
}

PreviewWindow::PreviewWindow(std::shared_ptr<const MapPreview> map_preview,
                             MainWindowCommands& commands, HWND owner)
    : map_preview_(std::move(map_preview)), commands_(commands) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  if (!RegisterTopWindowClass(instance, kClassName)) return;
  const std::string& name = map_preview_->picture.title();
  // An empty map name leaves out its colon as well.
  const std::wstring title =
      platform::Utf8ToWide(std::string(kPreviewTitle) + (name.empty() ? "" : ": " + name) + " - " +
                           std::string(kApplicationTitle));
  HMENU file = ::CreatePopupMenu();
  ::AppendMenuW(file, MF_STRING, Mnu_SaveAs, L"Save &As...");
  ::AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(file, MF_STRING, Mnu_Close, L"&Close");
  HMENU bar = ::CreateMenu();
  ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
  frame_.hwnd = ::CreateWindowExW(0, kClassName, title.c_str(), kStyle, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 400, 300, owner, bar, instance, nullptr);
  // No window has taken the menu bar, so it must be destroyed here; the File popup goes with it.
  if (frame_.hwnd == nullptr) {
    ::DestroyMenu(bar);
    return;
  }
  // The user data is set before the procedure is switched, so WindowProc has its object from the
  // first message.
  TopWindowOpened();
  ::SetWindowLongPtrW(frame_.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ::SetWindowLongPtrW(frame_.hwnd, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(&PreviewWindow::WindowProc));
  frame_.dpi = DpiOf(frame_.hwnd);
  // The default picture size is taken as pixels at any DPI; the DPI serves only to measure the
  // frame around it.
  SetClientSize(frame_.hwnd, static_cast<int>(preview::kDefaultPictureWidth),
                static_cast<int>(preview::kDefaultPictureHeight), frame_.dpi);
}

PreviewWindow::~PreviewWindow() {
  if (frame_.hwnd != nullptr) ::DestroyWindow(frame_.hwnd);
}

// A closed window leaves the rectangle at zero and a minimized one has an empty client area. Both
// give a drawing of 1 x 1, never one of size 0.
preview::Drawing PreviewWindow::CurrentDrawing() const {
  RECT client{};
  if (frame_.hwnd != nullptr) ::GetClientRect(frame_.hwnd, &client);
  return preview::DrawMapPicture(map_preview_->picture, std::max<LONG>(1, client.right),
                                 std::max<LONG>(1, client.bottom));
}

// Drawn off the screen first, so that a resize does not flicker.
void PreviewWindow::Paint() {
  PAINTSTRUCT paint{};
  // BeginPaint also marks the window as painted; without it WM_PAINT would come again and again.
  HDC dc = ::BeginPaint(frame_.hwnd, &paint);
  RECT client{};
  ::GetClientRect(frame_.hwnd, &client);
  const int width = std::max<int>(1, client.right);
  const int height = std::max<int>(1, client.bottom);
  HDC buffer = ::CreateCompatibleDC(dc);
  // Made to match the window's DC, not the buffer: a new memory DC holds a monochrome bitmap, and
  // one made from it would have no colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, width, height);
  const HGDIOBJ old_bitmap = ::SelectObject(buffer, bitmap);
  PaintDrawing(buffer, CurrentDrawing());
  ::BitBlt(dc, 0, 0, width, height, buffer, 0, 0, SRCCOPY);
  ::SelectObject(buffer, old_bitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(buffer);
  ::EndPaint(frame_.hwnd, &paint);
}

LRESULT CALLBACK PreviewWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* window = reinterpret_cast<PreviewWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (window == nullptr) return ::DefWindowProcW(hwnd, message, wparam, lparam);
  return window->Handle(message, wparam, lparam);
}

LRESULT PreviewWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case Mnu_SaveAs:
          // Passes on the map itself, not the drawing on the screen, so the window's size has no
          // part in the call.
          commands_.SavePreviewAs(*map_preview_);
          return 0;
        case Mnu_Close:
          ::DestroyWindow(frame_.hwnd);
          return 0;
        default:
          break;
      }
      break;
    case WM_PAINT:
      Paint();
      return 0;
    // Claiming the background as erased keeps the system from filling it before each paint, which
    // would flicker.
    case WM_ERASEBKGND:
      return 1;  // the picture covers it all
    // The whole picture depends on the size, so all of it is painted again, not just the strip a
    // larger window uncovers.
    case WM_SIZE:
      ::InvalidateRect(frame_.hwnd, nullptr, FALSE);
      return 0;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      // This is the least size of the whole window in pixels, frame and menu bar included.
      limits->ptMinTrackSize = {320, 240};
      return 0;
    }
    default:
      break;
  }
  LRESULT result = 0;
  // MainWindow passes its Layout here; this window has no controls to place, so a repaint is
  // enough.
  if (HandleFrameMessage(
          frame_, 0, message, wparam, lparam,
          [this] { ::InvalidateRect(frame_.hwnd, nullptr, FALSE); }, result)) {
    return result;
  }
  return ::DefWindowProcW(frame_.hwnd, message, wparam, lparam);
}

}  // namespace quarvel::ui::win32
