// The dialogs' folders in the user's own part of the registry, under the
// program's key: one text value per dialog.
#ifndef QUARVEL_UI_WIN32_REGISTRY_FOLDER_SETTINGS_H_
#define QUARVEL_UI_WIN32_REGISTRY_FOLDER_SETTINGS_H_

#include <string>

#include "platform/windows_api.h"
#include "ui/folder_settings.h"

namespace quarvel::ui::win32 {

inline constexpr wchar_t kProgramKey[] = L"Software\\Quarvel";

class RegistryFolderSettings : public FolderSettings {
 public:
  // `key` below HKEY_CURRENT_USER; tests give one of their own.
  explicit RegistryFolderSettings(std::wstring key = kProgramKey) : key_(std::move(key)) {}

  std::optional<std::filesystem::path> Folder(std::string_view dialog) override;
  // A value that cannot be written is not worth a message: the dialog
  // then starts where the system puts it.
  void SetFolder(std::string_view dialog, const std::filesystem::path& folder) override;

 private:
  std::wstring key_;
};

}  // namespace quarvel::ui::win32

#endif  // QUARVEL_UI_WIN32_REGISTRY_FOLDER_SETTINGS_H_
