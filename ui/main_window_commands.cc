/*
 * Runs the Open and Convert commands over one working file: the conversion pass gets its path, and
 * the export pass later gets the same one. The state an Open leaves behind decides whether a
 * Convert may go on, so the Open has to come first. Failures come back as values and are shown
 * through the dialogs.
 */
#include "ui/main_window_commands.h"

#include <fstream>
#include <string>
#include <system_error>

#include "conversion/conversion_pass.h"
#include "conversion/export_pass.h"
#include "conversion/script_choices.h"

namespace quarvel::ui {

std::filesystem::path ChooseWorkingFile(const std::filesystem::path& program_folder,
                                        const std::filesystem::path& fallback_folder,
                                        unsigned long process_id) {
  const std::filesystem::path name = "output." + std::to_string(process_id) + ".tmp";
  const std::filesystem::path beside = program_folder / name;
  std::error_code ec;
  const bool existed = std::filesystem::exists(beside, ec);
  // Opening for append tests whether a file can be made here without truncating one that is
  // already there. The stream is a temporary, closed before the branch runs, so a file made only
  // by this test can then be removed.
  if (std::ofstream(beside, std::ios::app).is_open()) {
    if (!existed) std::filesystem::remove(beside, ec);
    return beside;
  }
  std::filesystem::create_directories(fallback_folder, ec);
  return fallback_folder / name;
}

// `remove_on_interrupt_` reads the member, since the parameter has been moved from by then;
// `working_file_` must stay declared before it.
MainWindowCommands::MainWindowCommands(WindowDialogs& dialogs, std::filesystem::path working_file)
    : dialogs_(dialogs),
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

void MainWindowCommands::Mnu_Open_Click() {
  // Runs before the dialog, so its changes stay even when the user cancels.
  BeginOpen(state_, list_lines_);
  ListChanged();
  const auto path = dialogs_.AskOpenFile(kOpenFilter);
  if (!path) return;
  const auto error = RunConversionPass(state_, random_, *path, working_file_, list_lines_);
  ListChanged();
  if (error) dialogs_.ShowMessage(error->Message());
}

void MainWindowCommands::Mnu_Convert_Click() {
  // Asking for a file name only to say there is nothing to save would waste
  // the user's time: say it at once.
  if (!state_.open.completed) {
    dialogs_.ShowMessage(kNoConvertedMapMessage);
    return;
  }
  const auto path = dialogs_.AskSaveFile(kSaveFilter);
  if (!path) return;
  const auto error = RunExportPass(state_, working_file_, background_, music_, *path);
  if (error) {
    dialogs_.ShowMessage(error->Message());
  } else if (!path->empty()) {
    dialogs_.ShowMessage(kMapSavedMessage);
  }
}

}  // namespace quarvel::ui
