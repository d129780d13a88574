// The program's message box, and its texts in Qt's form.
#ifndef QUARVEL_UI_MESSAGE_BOX_H_
#define QUARVEL_UI_MESSAGE_BOX_H_

#include <QMessageBox>
#include <QString>
#include <string_view>

#include "ui/main_window_commands.h"

namespace quarvel::ui {

inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// OK only, no icon, the application's title.
inline void ShowMessageBox(QWidget* parent, std::string_view text) {
  QMessageBox box(QMessageBox::NoIcon, ToQString(kApplicationTitle), ToQString(text),
                  QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace quarvel::ui

#endif  // QUARVEL_UI_MESSAGE_BOX_H_
