// The dialogs' folders in the user's settings of the program, through
// QSettings (on Linux ~/.config/Quarvel/quarvel.conf).
#ifndef QUARVEL_UI_QT_FOLDER_SETTINGS_H_
#define QUARVEL_UI_QT_FOLDER_SETTINGS_H_

#include <QSettings>
#include <QString>
#include <memory>

#include "ui/folder_settings.h"

namespace quarvel::ui {

class QtFolderSettings : public FolderSettings {
 public:
  // The user's settings of the program.
  QtFolderSettings() : settings_(std::make_unique<QSettings>("Quarvel", "quarvel")) {}
  // A settings file of its own, for tests.
  explicit QtFolderSettings(const QString& file)
      : settings_(std::make_unique<QSettings>(file, QSettings::IniFormat)) {}

  std::optional<std::filesystem::path> Folder(std::string_view dialog) override {
    const QString folder = settings_->value(Key(dialog)).toString();
    if (folder.isEmpty()) return std::nullopt;
    return std::filesystem::path(folder.toStdU16String());
  }
  void SetFolder(std::string_view dialog, const std::filesystem::path& folder) override {
    settings_->setValue(Key(dialog), QString::fromStdU16String(folder.u16string()));
    settings_->sync();
  }

 private:
  static QString Key(std::string_view dialog) {
    return "Folders/" + QString::fromUtf8(dialog.data(), static_cast<qsizetype>(dialog.size()));
  }

  std::unique_ptr<QSettings> settings_;
};

}  // namespace quarvel::ui

#endif  // QUARVEL_UI_QT_FOLDER_SETTINGS_H_
