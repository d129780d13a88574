// quarvel: the window.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <filesystem>

#include "platform/env.h"
#include "ui/artwork.h"
#include "ui/main_window.h"

namespace {

// "output.tmp" beside the program; in the user's application data folder
// when the program's folder is not writable, as for an installed copy.
std::filesystem::path WorkingFile(quarvel::platform::Env& env) {
  const std::filesystem::path beside = env.ProgramFolder() / "output.tmp";
  QFile probe(QString::fromStdU16String(beside.u16string()));
  const bool existed = probe.exists();
  if (probe.open(QIODevice::Append)) {
    probe.close();
    if (!existed) probe.remove();
    return beside;
  }
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  QDir().mkpath(folder);
  return std::filesystem::path(folder.toStdU16String()) / "output.tmp";
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("quarvel");
  QApplication::setWindowIcon(quarvel::ui::ApplicationIcon());
  quarvel::platform::Env& env = quarvel::platform::Env::Default();
  quarvel::ui::Form1 window(env, WorkingFile(env));
  window.show();
  return QApplication::exec();
}
