// quarvel: the window.
#include <QApplication>
#include <QStandardPaths>
#include <QTimer>
#include <filesystem>

#include "platform/env.h"
#include "platform/interrupt_cleanup.h"
#include "ui/artwork.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  quarvel::platform::InstallInterruptCleanup();  // the working file goes even then
  QApplication app(argc, argv);
  QApplication::setApplicationName("quarvel");
  QApplication::setWindowIcon(quarvel::ui::ApplicationIcon());
  quarvel::platform::Env& env = quarvel::platform::Env::Default();
  const QString data_folder =
      QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  quarvel::ui::MainWindow window(
      env, quarvel::ui::ChooseWorkingFile(env.ProgramFolder(),
                                          std::filesystem::path(data_folder.toStdU16String())));
  window.show();
  // "quarvel FILE.level" opens that map, as File > Open would, once the
  // window stands. Qt has taken its own options out of argv by now; the
  // name stays the system's bytes, as the user's shell gave it.
  if (argc > 1) {
    const std::filesystem::path level_file(argv[1]);
    QTimer::singleShot(0, &window,
                       [&window, level_file] { window.commands().OpenMap(level_file); });
  }
  return QApplication::exec();
}
