// The preview window: the picture of the map last opened, drawn with
// QPainter from the same shapes as the SVG file, at the window's size, with
// File > Save As for the SVG file.
#ifndef QUARVEL_UI_PREVIEW_WINDOW_H_
#define QUARVEL_UI_PREVIEW_WINDOW_H_

#include <QMainWindow>
#include <QWidget>
#include <memory>

#include "preview/picture_drawing.h"
#include "ui/main_window_commands.h"

class QPainter;

namespace quarvel::ui {

// Draws `drawing` as it stands, in its own pixels.
void PaintDrawing(QPainter& painter, const preview::Drawing& drawing);

// The picture at the size of the widget (object name "Picture").
class PictureView : public QWidget {
 public:
  PictureView(std::shared_ptr<const MapPreview> map_preview, QWidget* parent);
  // What it paints at its present size.
  preview::Drawing CurrentDrawing() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<const MapPreview> map_preview_;
};

// Object name "PreviewWindow"; it belongs to the main window, which closes
// it when it closes itself, and removes itself when closed.
class PreviewWindow : public QMainWindow {
 public:
  PreviewWindow(std::shared_ptr<const MapPreview> map_preview, MainWindowCommands& commands,
                QWidget* owner);

  PictureView* picture() const { return picture_; }

 private:
  std::shared_ptr<const MapPreview> map_preview_;
  MainWindowCommands& commands_;
  PictureView* picture_ = nullptr;
};

}  // namespace quarvel::ui

#endif  // QUARVEL_UI_PREVIEW_WINDOW_H_
