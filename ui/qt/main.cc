// quarvel: the window.
#include <QApplication>
#include <QStandardPaths>
#include <filesystem>

#include "platform/env.h"
#include "platform/interrupt_cleanup.h"
#include "ui/qt/artwork.h"
#include "ui/qt/main_window.h"

int main(int argc, char** argv) {
  quarvel::platform::InstallInterruptCleanup();  // the working file goes even then
  QApplication app(argc, argv);
  // Set before the data folder is asked for, because Qt builds that path from the application
  // name.
  QApplication::setApplicationName("quarvel");
  QApplication::setWindowIcon(quarvel::ui::ApplicationIcon());
  quarvel::platform::Env& env = quarvel::platform::Env::Default();
  const QString data_folder =
      QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  // Declared after `app`, so it is destroyed first, while the QApplication that widgets need still
  // exists.
  quarvel::ui::MainWindow window(
      env, quarvel::ui::ChooseWorkingFile(env.ProgramFolder(),
                                          std::filesystem::path(data_folder.toStdU16String())));
  window.show();
  return QApplication::exec();
}
