// The main window (object name "Form1"): a thin Qt shell over
// MainWindowCommands.
#ifndef QUARVEL_UI_QT_MAIN_WINDOW_H_
#define QUARVEL_UI_QT_MAIN_WINDOW_H_

#include <QMainWindow>
#include <QPointer>
#include <filesystem>
#include <memory>

#include "platform/env.h"
#include "ui/commands/main_window_commands.h"
#include "ui/qt/about_dialog.h"

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;

namespace quarvel::ui {

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `dialogs` replaces the Qt file dialogs and message boxes when given,
  // as tests do; the window does not own it.
  MainWindow(platform::Env& env, std::filesystem::path working_file,
             WindowDialogs* dialogs = nullptr);
  ~MainWindow() override;

  MainWindowCommands& commands() { return commands_; }
  AboutDialog* about_dialog() const { return about_; }

 private slots:
  // File > Open, File > Convert, Help > About.
  void open();
  void convert();
  void about();

 private:
  void Form_Load();
  void BuildControls();
  void BuildMenus();
  void ShowListLines();

  platform::Env& env_;
  std::unique_ptr<WindowDialogs> qt_dialogs_;
  MainWindowCommands commands_;
  // Their object names are List1, Label1, Combo1, Label2 and Combo2.
  QListWidget* summary_list_ = nullptr;
  QLabel* background_label_ = nullptr;
  QComboBox* background_box_ = nullptr;
  QLabel* music_label_ = nullptr;
  QComboBox* music_box_ = nullptr;
  QPointer<AboutDialog> about_;
};

}  // namespace quarvel::ui

#endif  // QUARVEL_UI_QT_MAIN_WINDOW_H_
