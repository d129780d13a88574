// Renders the main window, with the example Duel opened, and the About
// dialog into PNG files, for the README. Needs no display.
// Usage: quarvel-screenshots EXAMPLE_LEVEL_FILE OUTPUT_FOLDER
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <iostream>

#include "platform/env.h"
#include "ui/qt/about_dialog.h"
#include "ui/qt/main_window.h"

namespace {

// Answers the open dialog with the example map, and No to any question.
class ScriptedDialogs : public quarvel::ui::WindowDialogs {
 public:
  explicit ScriptedDialogs(std::filesystem::path level) : level_(std::move(level)) {}
  std::optional<std::filesystem::path> AskOpenFile(std::string_view) override { return level_; }
  std::optional<std::filesystem::path> AskSaveFile(std::string_view) override {
    return std::nullopt;
  }
  bool AskYesNo(std::string_view) override { return false; }
  void ShowMessage(std::string_view text) override { std::cerr << text << '\n'; }

 private:
  std::filesystem::path level_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 3) {
    std::cerr << "usage: quarvel-screenshots EXAMPLE_LEVEL_FILE OUTPUT_FOLDER\n";
    return 2;
  }
  const QStringList args = QApplication::arguments();
  const QDir out(args[2]);
  QDir().mkpath(out.path());
  ScriptedDialogs dialogs(std::filesystem::path(args[1].toStdU16String()));
  auto& env = quarvel::platform::Env::Default();
  quarvel::ui::MainWindow window(env, std::filesystem::temp_directory_path() / "quarvel-shot.tmp",
                                 &dialogs);
  window.show();
  window.commands().Mnu_Open_Click();
  quarvel::ui::AboutDialog about(env);
  about.setAttribute(Qt::WA_DeleteOnClose, false);
  about.show();
  QApplication::processEvents();
  const bool saved = window.grab().save(out.filePath("main_window.png")) &&
                     about.grab().save(out.filePath("about_dialog.png"));
  std::filesystem::remove(std::filesystem::temp_directory_path() / "quarvel-shot.tmp");
  return saved ? 0 : 1;
}
