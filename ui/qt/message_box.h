// The program's message box, and its texts in Qt's form.
#ifndef QUARVEL_UI_QT_MESSAGE_BOX_H_
#define QUARVEL_UI_QT_MESSAGE_BOX_H_

#include <QMessageBox>
#include <QString>
#include <string_view>

#include "ui/commands/main_window_commands.h"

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

// Yes and No, No the default, a warning icon, the application's title.
// True for Yes.
inline bool AskYesNoBox(QWidget* parent, std::string_view question) {
  QMessageBox box(QMessageBox::Warning, ToQString(kApplicationTitle), ToQString(question),
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace quarvel::ui

#endif  // QUARVEL_UI_QT_MESSAGE_BOX_H_
