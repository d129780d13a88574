// The preview window: the picture of the map last opened, drawn with GDI
// from the same shapes as the SVG file, at the window's size, with File >
// Save As for the SVG file. Owned by the main window, it closes with it.
#ifndef QUARVEL_UI_WIN32_PREVIEW_WINDOW_H_
#define QUARVEL_UI_WIN32_PREVIEW_WINDOW_H_

#include <memory>

#include "platform/windows_api.h"
#include "preview/picture_drawing.h"
#include "ui/main_window_commands.h"
#include "ui/win32/top_windows.h"

namespace quarvel::ui::win32 {

// Draws `drawing` into `dc`, in its own pixels. GDI has no translucency: a
// translucent fill is mixed with the colour of the view behind it.
void PaintDrawing(HDC dc, const preview::Drawing& drawing);

class PreviewWindow {
 public:
  PreviewWindow(std::shared_ptr<const MapPreview> map_preview, MainWindowCommands& commands,
                HWND owner);
  ~PreviewWindow();
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;

  // Null when the window could not be made, or once it was closed.
  HWND hwnd() const { return frame_.hwnd; }
  // What it paints at its present client size.
  preview::Drawing CurrentDrawing() const;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();

  std::shared_ptr<const MapPreview> map_preview_;
  MainWindowCommands& commands_;
  TopWindowFrame frame_;
};

}  // namespace quarvel::ui::win32

#endif  // QUARVEL_UI_WIN32_PREVIEW_WINDOW_H_
