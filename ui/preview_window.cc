/*
 * Turns the shapes of a map picture into QPainter calls and shows them in a window. Each paint
 * event asks for a drawing at the widget's present size and visits its shapes in order, so a
 * resize computes the picture anew instead of stretching pixels. The window and its view share
 * ownership of the preview, which lives as long as either holds it.
 */
#include "ui/preview_window.h"

#include <QMenuBar>
#include <QPainter>
#include <variant>

#include "ui/message_box.h"

namespace quarvel::ui {
namespace {

QColor ToQColor(const preview::Colour& colour) {
  QColor qt(colour.r, colour.g, colour.b);
  qt.setAlphaF(static_cast<float>(colour.alpha));
  return qt;
}

void SetPaint(QPainter& painter, const std::optional<preview::Colour>& fill,
              const std::optional<preview::Colour>& stroke, double stroke_width) {
  // Both are set on each call because the painter keeps its brush and pen: an absent fill or
  // stroke must switch off what an earlier shape left behind.
  painter.setBrush(fill ? QBrush(ToQColor(*fill)) : QBrush(Qt::NoBrush));
  painter.setPen(stroke ? QPen(ToQColor(*stroke), stroke_width) : QPen(Qt::NoPen));
}

struct ShapePainter {
  QPainter& painter;

  void operator()(const preview::RectShape& rect) const {
    SetPaint(painter, rect.fill, rect.stroke, rect.stroke_width);
    painter.drawRect(QRectF(rect.x, rect.y, rect.width, rect.height));
  }
  void operator()(const preview::CircleShape& circle) const {
    SetPaint(painter, circle.fill, circle.stroke, circle.stroke_width);
    painter.drawEllipse(QPointF(circle.cx, circle.cy), circle.radius, circle.radius);
  }
  void operator()(const preview::LineShape& line) const {
    painter.setPen(QPen(ToQColor(line.colour), line.width));
    painter.drawLine(QPointF(line.x1, line.y1), QPointF(line.x2, line.y2));
  }
  void operator()(const preview::TextShape& text) const {
    QFont font("sans-serif");
    // The pixel size must be a whole number above zero: 12.7 is cut to 12, and 0.6 would become 0
    // but is raised to 1.
    font.setPixelSize(std::max(1, static_cast<int>(text.size)));
    font.setBold(text.bold);
    painter.setFont(font);
    painter.setPen(ToQColor(text.colour));
    const QString shown = ToQString(text.text);
    double x = text.x;
    // Drawing starts at the left edge, so the other anchors shift x by the measured width: with x
    // 100 and width 40, the middle anchor starts at 80 and the remaining one at 60.
    if (text.anchor != preview::TextAnchor::kStart) {
      const double width = QFontMetricsF(font).horizontalAdvance(shown);
      x -= text.anchor == preview::TextAnchor::kMiddle ? width / 2 : width;
    }
    painter.drawText(QPointF(x, text.y), shown);  // at the baseline, as in SVG
  }
};

}  // namespace

void PaintDrawing(QPainter& painter, const preview::Drawing& drawing) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Later shapes paint over earlier ones. ShapePainter must accept each alternative of the
  // variant, or this does not compile.
  for (const preview::Shape& shape : drawing.shapes) std::visit(ShapePainter{painter}, shape);
}

PictureView::PictureView(std::shared_ptr<const MapPreview> map_preview, QWidget* parent)
    : QWidget(parent), map_preview_(std::move(map_preview)) {
  setObjectName("Picture");
  setMinimumSize(320, 200);
}

preview::Drawing PictureView::CurrentDrawing() const {
  return preview::DrawMapPicture(map_preview_->picture, width(), height());
}

void PictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintDrawing(painter, CurrentDrawing());
}

PreviewWindow::PreviewWindow(std::shared_ptr<const MapPreview> map_preview,
                             MainWindowCommands& commands, QWidget* owner)
    : QMainWindow(owner, Qt::Window), map_preview_(std::move(map_preview)), commands_(commands) {
  setObjectName("PreviewWindow");
  setAttribute(Qt::WA_DeleteOnClose);
  const std::string& title = map_preview_->picture.title();
  // A map titled "Rim" gives "Preview: Rim - HW1/HW2 Quarvel"; an empty title drops the colon too.
  setWindowTitle(ToQString(std::string(kPreviewTitle) + (title.empty() ? "" : ": " + title) +
                           " - " + std::string(kApplicationTitle)));
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("Mnu_PreviewFile");
  QAction* save_as = file->addAction("Save &As...");
  save_as->setObjectName("Mnu_SaveAs");
  file->addSeparator();
  QAction* close_action = file->addAction("&Close");
  close_action->setObjectName("Mnu_Close");
  // `commands_` is a reference, so the commands must outlive this window.
  connect(save_as, &QAction::triggered, this, [this] { commands_.SavePreviewAs(*map_preview_); });
  connect(close_action, &QAction::triggered, this, &QWidget::close);

  picture_ = new PictureView(map_preview_, this);
  setCentralWidget(picture_);
  // The window's height includes the menu bar, so that is added to leave the picture its default
  // height.
  resize(static_cast<int>(preview::kDefaultPictureWidth),
         static_cast<int>(preview::kDefaultPictureHeight) + menuBar()->sizeHint().height());
}

}  // namespace quarvel::ui
