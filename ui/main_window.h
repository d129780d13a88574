// The main window, Form1: a thin Qt shell over MainWindowCommands.
#ifndef QUARVEL_UI_MAIN_WINDOW_H_
#define QUARVEL_UI_MAIN_WINDOW_H_

#include <QMainWindow>
#include <QPointer>
#include <filesystem>
#include <memory>

#include "platform/env.h"
#include "ui/about_dialog.h"
#include "ui/main_window_commands.h"

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;

namespace quarvel::ui {

class Form1 : public QMainWindow {
  Q_OBJECT

 public:
  // `dialogs` replaces the Qt file dialogs and message boxes when given,
  // as tests do; the window does not own it.
  Form1(platform::Env& env, std::filesystem::path working_file, WindowDialogs* dialogs = nullptr);
  ~Form1() override;

  MainWindowCommands& commands() { return commands_; }
  frmAbout* about_dialog() const { return about_; }

 public slots:
  void Mnu_Open_Click();
  void Mnu_Convert_Click();
  void Mnu_About_Click();

 private:
  void Form_Load();
  void BuildControls();
  void BuildMenus();
  void ShowListLines();

  platform::Env& env_;
  std::unique_ptr<WindowDialogs> qt_dialogs_;
  MainWindowCommands commands_;
  QListWidget* List1 = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* Combo1 = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* Combo2 = nullptr;
  QPointer<frmAbout> about_;
};

}  // namespace quarvel::ui

#endif  // QUARVEL_UI_MAIN_WINDOW_H_
