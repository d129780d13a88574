#include "ui/main_window_commands.h"

#include <fstream>
#include <string>
#include <system_error>

#include "conversion/conversion_pass.h"
#include "conversion/export_pass.h"
#include "conversion/script_choices.h"
#include "preview/svg_writer.h"

namespace quarvel::ui {

std::filesystem::path ChooseWorkingFile(const std::filesystem::path& program_folder,
                                        const std::filesystem::path& fallback_folder,
                                        unsigned long process_id) {
  const std::filesystem::path name = "output." + std::to_string(process_id) + ".tmp";
  const std::filesystem::path beside = program_folder / name;
  std::error_code ec;
  const bool existed = std::filesystem::exists(beside, ec);
  if (std::ofstream(beside, std::ios::app).is_open()) {
    if (!existed) std::filesystem::remove(beside, ec);
    return beside;
  }
  std::filesystem::create_directories(fallback_folder, ec);
  return fallback_folder / name;
}

MainWindowCommands::MainWindowCommands(WindowDialogs& dialogs, std::filesystem::path working_file,
                                       FolderSettings* settings)
    : dialogs_(dialogs),
      settings_(settings != nullptr ? *settings : memory_settings_),
      working_file_(std::move(working_file)),
      remove_on_interrupt_(working_file_) {}

MainWindowCommands::~MainWindowCommands() {
  std::error_code ec;
  std::filesystem::remove(working_file_, ec);
}

void MainWindowCommands::Form_Load() {
  background_ = std::string(kDefaultBackground);
  music_ = std::string(kDefaultMusic);
}

void MainWindowCommands::ListChanged() {
  if (list_changed_) list_changed_();
}

void MainWindowCommands::Remember(std::string_view dialog,
                                  const std::optional<std::filesystem::path>& chosen) {
  if (!chosen || !chosen->has_parent_path()) return;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(chosen->parent_path(), ec);
  if (!ec) settings_.SetFolder(dialog, folder);
}

std::optional<std::filesystem::path> MainWindowCommands::AskOpen(std::string_view dialog,
                                                                 std::string_view filter) {
  auto chosen = dialogs_.AskOpenFile(filter, settings_.Folder(dialog));
  Remember(dialog, chosen);
  return chosen;
}

std::optional<std::filesystem::path> MainWindowCommands::AskSave(std::string_view dialog,
                                                                 std::string_view filter) {
  auto chosen = dialogs_.AskSaveFile(filter, settings_.Folder(dialog));
  Remember(dialog, chosen);
  return chosen;
}

void MainWindowCommands::Mnu_Open_Click() {
  BeginOpen(state_, list_lines_);
  preview_.reset();
  ListChanged();
  const auto path = AskOpen(kOpenDialog, kOpenFilter);
  if (!path) return;
  OpenMap(*path);
}

void MainWindowCommands::OpenMap(const std::filesystem::path& level_file) {
  BeginOpen(state_, list_lines_);
  preview_.reset();
  auto map_preview = std::make_shared<MapPreview>(
      MapPreview{preview::MapPicture(PathText(level_file.stem())), {}});
  const auto error = RunConversionPass(state_, random_, level_file, working_file_, list_lines_, {},
                                       &map_preview->picture);
  ListChanged();
  if (error) {
    dialogs_.ShowMessage(error->Message());
    return;
  }
  map_preview->map_files = state_.open.input_files;
  preview_ = std::move(map_preview);
}

void MainWindowCommands::Mnu_Convert_Click() {
  // Asking for a file name only to say there is nothing to save would waste
  // the user's time: say it at once.
  if (!state_.open.completed) {
    dialogs_.ShowMessage(kNoConvertedMapMessage);
    return;
  }
  const auto path = AskSave(kSaveDialog, kSaveFilter);
  if (!path) return;
  const auto error = RunExportPass(state_, working_file_, background_, music_, *path);
  if (error) {
    dialogs_.ShowMessage(error->Message());
  } else if (!path->empty()) {
    dialogs_.ShowMessage(kMapSavedMessage);
  }
}

std::shared_ptr<const MapPreview> MainWindowCommands::Mnu_Preview_Click() {
  if (!preview_) dialogs_.ShowMessage(kNoPreviewMessage);
  return preview_;
}

void MainWindowCommands::SavePreviewAs(const MapPreview& map_preview) {
  const auto path = AskSave(kPreviewDialog, kPreviewFilter);
  if (!path || path->empty()) return;
  if (const auto error = preview::SavePreview(map_preview.picture, map_preview.map_files, *path)) {
    dialogs_.ShowMessage(error->Message());
  }
}

}  // namespace quarvel::ui
