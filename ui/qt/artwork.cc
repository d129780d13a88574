/*
 * Paints the icon and the logo with QPainter. Both use one mark, laid out on a 32-unit grid and
 * scaled to the size asked for, over a background each paints first. A QPixmap needs the
 * application object, so that must exist before either is drawn.
 */
#include "ui/qt/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quarvel::ui {
namespace {

// The mark in a square of `side` pixels whose top left is `origin`.
void PaintMark(QPainter& painter, QPointF origin, qreal side) {
  painter.save();
  painter.translate(origin);
  // At side 64 the scale is 2, which also widens the 2.2 pen to 4.4.
  painter.scale(side / 32.0, side / 32.0);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(240, 200, 90), 2.2));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QRectF(3, 10, 26, 12));
  // The rotation gets its own save and restore, so the centre dot below is placed on the unrotated
  // grid.
  painter.save();
  painter.translate(16, 16);
  painter.rotate(60);
  painter.setPen(QPen(QColor(120, 200, 255), 2.2));
  painter.drawEllipse(QRectF(-13, -6, 26, 12));
  painter.restore();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255));
  painter.drawEllipse(QPointF(16, 16), 3.2, 3.2);
  painter.restore();
}

}  // namespace

QPixmap DrawIconPixmap() {
  QPixmap pixmap(32, 32);
  // A new pixmap's pixels are undefined, and the rounded square leaves the corners uncovered.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(18, 28, 56));
  painter.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 6, 6);
  PaintMark(painter, QPointF(0, 0), 32);
  return pixmap;
}

QIcon ApplicationIcon() { return QIcon(DrawIconPixmap()); }

QPixmap DrawLogo() {
  QPixmap pixmap(120, 79);
  QPainter painter(&pixmap);
  QLinearGradient sky(0, 0, 0, 79);
  sky.setColorAt(0, QColor(10, 16, 40));
  sky.setColorAt(1, QColor(40, 56, 110));
  painter.fillRect(pixmap.rect(), sky);
  painter.setPen(QColor(200, 210, 255));
  for (const QPoint star : {QPoint(9, 12), QPoint(27, 61), QPoint(101, 15), QPoint(112, 58),
                            QPoint(85, 70), QPoint(15, 40), QPoint(70, 8)}) {
    painter.drawPoint(star);
  }
  // Centres the mark: (120 - 64) / 2 = 28 and (79 - 64) / 2 = 7.5.
  PaintMark(painter, QPointF(28, 7.5), 64);
  return pixmap;
}

}  // namespace quarvel::ui
