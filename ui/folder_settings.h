// The folder each file dialog used last, kept for the next run: Qt's
// QSettings on Linux, the user's registry key on Windows, and a map in
// memory for tests.
#ifndef QUARVEL_UI_FOLDER_SETTINGS_H_
#define QUARVEL_UI_FOLDER_SETTINGS_H_

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quarvel::ui {

// The dialogs that remember their folder, each under its own name.
inline constexpr std::string_view kOpenDialog = "OpenFolder";
inline constexpr std::string_view kSaveDialog = "SaveFolder";
inline constexpr std::string_view kPreviewDialog = "PreviewFolder";

class FolderSettings {
 public:
  virtual ~FolderSettings() = default;
  // The folder `dialog` used last, or nothing when none is kept.
  virtual std::optional<std::filesystem::path> Folder(std::string_view dialog) = 0;
  virtual void SetFolder(std::string_view dialog, const std::filesystem::path& folder) = 0;
};

// Kept only while the program runs.
class MemoryFolderSettings : public FolderSettings {
 public:
  std::optional<std::filesystem::path> Folder(std::string_view dialog) override {
    const auto found = folders_.find(std::string(dialog));
    if (found == folders_.end()) return std::nullopt;
    return found->second;
  }
  void SetFolder(std::string_view dialog, const std::filesystem::path& folder) override {
    folders_[std::string(dialog)] = folder;
  }

 private:
  std::map<std::string, std::filesystem::path> folders_;
};

}  // namespace quarvel::ui

#endif  // QUARVEL_UI_FOLDER_SETTINGS_H_
