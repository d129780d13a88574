// The program's icon and logo, painted in code so that no image file has to
// travel with the program.
#ifndef QUARVEL_UI_QT_ARTWORK_H_
#define QUARVEL_UI_QT_ARTWORK_H_

#include <QIcon>
#include <QPixmap>

namespace quarvel::ui {

// 32 x 32: two orbits crossing, one for each game.
QPixmap DrawIconPixmap();
QIcon ApplicationIcon();
// 120 x 79: the same mark on a wide field.
QPixmap DrawLogo();

}  // namespace quarvel::ui

#endif  // QUARVEL_UI_QT_ARTWORK_H_
