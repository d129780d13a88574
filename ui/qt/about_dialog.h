// The About dialog (object name "frmAbout").
#ifndef QUARVEL_UI_QT_ABOUT_DIALOG_H_
#define QUARVEL_UI_QT_ABOUT_DIALOG_H_

#include <QDialog>
#include <functional>
#include <string_view>

#include "platform/env.h"

class QLabel;
class QPushButton;

namespace quarvel::ui {

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  // Shown modeless and without an owner; it deletes itself when closed.
  explicit AboutDialog(platform::Env& env);

  // Where "System Information Is Unavailable" goes; a message box unless
  // a test says otherwise.
  void set_show_message(std::function<void(std::string_view)> show) {
    show_message_ = std::move(show);
  }

 private slots:
  // "&System Info...": the system information program, or a message.
  void systemInformation();

 private:
  platform::Env& env_;
  std::function<void(std::string_view)> show_message_;
};

}  // namespace quarvel::ui

#endif  // QUARVEL_UI_QT_ABOUT_DIALOG_H_
