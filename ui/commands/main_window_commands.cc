#include "ui/commands/main_window_commands.h"

#include <fstream>
#include <string>
#include <system_error>

#include "conversion/conversion_pass.h"
#include "conversion/export_pass.h"
#include "conversion/script_choices.h"

namespace quarvel::ui {

namespace fs = std::filesystem;

fs::path WithLevelExtension(const fs::path& name) {
  fs::path::string_type file_name = name.filename().native();
  // Windows drops the last dots of a name, and would save "Name." as "Name".
  while (!file_name.empty() && file_name.back() == '.') file_name.pop_back();
  if (file_name.empty()) return name;  // no name, or "." or "..": the save says why
  fs::path saved = fs::path(name).replace_filename(file_name);
  if (saved.has_extension()) return saved;
  return saved += ".level";
}

std::string ReplaceQuestion(const fs::path& file) {
  return EscapeControlBytes(PathText(file)) + " already exists.\nDo you want to replace it?";
}

std::filesystem::path ChooseWorkingFile(const std::filesystem::path& program_folder,
                                        const std::filesystem::path& fallback_folder,
                                        unsigned long process_id) {
  const std::filesystem::path name = "output." + std::to_string(process_id) + ".tmp";
  std::filesystem::path beside = program_folder / name;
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
                                       platform::FileSystem& files)
    : dialogs_(dialogs),
      files_(files),
      working_file_(std::move(working_file)),
      remove_on_interrupt_(working_file_) {}

MainWindowCommands::~MainWindowCommands() {
  std::error_code ec;
  files_.Remove(working_file_, ec);
}

void MainWindowCommands::Form_Load() {
  background_ = std::string(kDefaultBackground);
  music_ = std::string(kDefaultMusic);
}

void MainWindowCommands::ListChanged() {
  if (list_changed_) list_changed_();
}

void MainWindowCommands::Mnu_Open_Click() {
  BeginOpen(state_, list_lines_);
  ListChanged();
  const auto path = dialogs_.AskOpenFile(kOpenFilter);
  if (!path) return;
  PassFiles files(files_, {working_file_});
  const auto error = RunConversionPass(files, state_, random_, *path, list_lines_);
  ListChanged();
  // The chosen level file is named whole, as the command line names it: the
  // folder of a mistyped path is what the user needs to see. The map's own
  // files, found beside it, are named alone.
  if (error) dialogs_.ShowMessage(error->Message(error->file == *path));
}

void MainWindowCommands::Mnu_Convert_Click() {
  // Asking for a file name only to say there is nothing to save would waste
  // the user's time: say it at once.
  if (!state_.open.completed) {
    dialogs_.ShowMessage(kNoConvertedMapMessage);
    return;
  }
  fs::path destination;
  for (;;) {
    const auto answer = dialogs_.AskSaveFile(kSaveFilter);
    if (!answer) return;
    destination = WithLevelExtension(*answer);
    if (!WouldReplace(destination) || dialogs_.AskYesNo(ReplaceQuestion(destination))) break;
    // No: another name, as the system's save dialogs ask again.
  }
  const auto error = RunExportPass(files_, state_, background_, music_, destination);
  if (error) {
    dialogs_.ShowMessage(error->Message());
  } else if (!destination.empty()) {
    dialogs_.ShowMessage(kMapSavedMessage);
  }
}

bool MainWindowCommands::WouldReplace(const fs::path& destination) const {
  if (destination.empty()) return false;
  std::error_code ec;
  // The save refuses a folder, and a link that leads nowhere, by itself.
  const platform::FileType type = files_.Status(destination, ec).type;
  if (type == platform::FileType::kNone || type == platform::FileType::kFolder) return false;
  // The save refuses a file of the opened map with its own message.
  for (const fs::path& input : state_.open.input_files) {
    if (files_.SameFile(destination, input)) return false;
  }
  return true;
}

}  // namespace quarvel::ui
