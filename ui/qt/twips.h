// Layouts are given in twips: 15 twips make one pixel at 96 dots per inch.
#ifndef QUARVEL_UI_QT_TWIPS_H_
#define QUARVEL_UI_QT_TWIPS_H_

#include <QWidget>
#include <cmath>

#include "ui/commands/control_places.h"

namespace quarvel::ui {

inline int Twips(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

inline void PlaceInTwips(QWidget* widget, const ControlPlace& place) {
  widget->setGeometry(Twips(place.left), Twips(place.top), Twips(place.width), Twips(place.height));
}

}  // namespace quarvel::ui

#endif  // QUARVEL_UI_QT_TWIPS_H_
