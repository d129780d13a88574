// What the main window does, without any window: the Open and Convert
// commands over the conversion library, asking for file names and showing
// messages through WindowDialogs. The Qt window is a thin shell over it,
// and a native front end could be another.
#ifndef QUARVEL_UI_MAIN_WINDOW_COMMANDS_H_
#define QUARVEL_UI_MAIN_WINDOW_COMMANDS_H_

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_state.h"
#include "conversion/random_source.h"
#include "platform/interrupt_cleanup.h"
#include "platform/process_id.h"
#include "preview/map_picture.h"
#include "ui/folder_settings.h"
#include "version.h"

namespace quarvel::ui {

// The About window's version line and credit line.
inline std::string VersionLine() { return "Version " + std::string(kVersion); }
inline constexpr std::string_view kCreditLine = "By the Quarvel developers.";
inline constexpr std::string_view kApplicationTitle = "HW1/HW2 Quarvel";
inline constexpr std::string_view kOpenFilter = "Homeworld Map (*.level)";
inline constexpr std::string_view kSaveFilter = "Homeworld2 Map (*.level)";
inline constexpr std::string_view kPreviewFilter = "SVG Picture (*.svg)";
inline constexpr std::string_view kPreviewTitle = "Preview";
inline constexpr std::string_view kNoPreviewMessage =
    "There is no converted map to preview: open a Homeworld map first.";

// The picture of one converted map, and the files it was read from, which
// a save of the picture never overwrites.
struct MapPreview {
  preview::MapPicture picture;
  std::vector<std::filesystem::path> map_files;
};

// The modal dialogs a command needs.
class WindowDialogs {
 public:
  virtual ~WindowDialogs() = default;
  // The chosen path, or nothing when the user cancelled. The dialog starts
  // in `folder` when one is given; the file name starts empty; there is no
  // default suffix and no overwrite question.
  virtual std::optional<std::filesystem::path> AskOpenFile(
      std::string_view filter, const std::optional<std::filesystem::path>& folder) = 0;
  virtual std::optional<std::filesystem::path> AskSaveFile(
      std::string_view filter, const std::optional<std::filesystem::path>& folder) = 0;
  // A message box with an OK button only, no icon, and the title above.
  virtual void ShowMessage(std::string_view text) = 0;
};

// "output.<process id>.tmp" in `program_folder` when a file can be made
// there, else in `fallback_folder` (created as needed), as for a copy
// installed where its users cannot write. The process id keeps two copies
// of the window running at once from sharing one working file.
std::filesystem::path ChooseWorkingFile(const std::filesystem::path& program_folder,
                                        const std::filesystem::path& fallback_folder,
                                        unsigned long process_id = platform::CurrentProcessId());

// Owns its working file: removes it when the window ends, or when the
// program is interrupted.
class MainWindowCommands {
 public:
  // `settings` keeps the dialogs' folders; without it they are kept in
  // memory for this run only. The commands do not own it.
  MainWindowCommands(WindowDialogs& dialogs, std::filesystem::path working_file,
                     FolderSettings* settings = nullptr);
  ~MainWindowCommands();
  MainWindowCommands(const MainWindowCommands&) = delete;
  MainWindowCommands& operator=(const MainWindowCommands&) = delete;

  // The start-up choices: "black" and "amb_01".
  void Form_Load();
  void Mnu_Open_Click();
  // Opens `level_file` as File > Open does once a file is chosen: for a
  // file named at start or dropped onto the window.
  void OpenMap(const std::filesystem::path& level_file);
  void Mnu_Convert_Click();
  // File > Preview: the picture of the map last opened, or nothing after
  // saying that there is none.
  std::shared_ptr<const MapPreview> Mnu_Preview_Click();
  // The preview window's Save As: asks for a name and writes the SVG file.
  void SavePreviewAs(const MapPreview& map_preview);

  // The texts the two drop-down lists show.
  void set_background(std::string text) { background_ = std::move(text); }
  void set_music(std::string text) { music_ = std::move(text); }
  const std::string& background() const { return background_; }
  const std::string& music() const { return music_; }

  // The lines of List1, and a call whenever they change.
  const std::vector<std::string>& list_lines() const { return list_lines_; }
  void set_list_changed(std::function<void()> callback) { list_changed_ = std::move(callback); }

  const ConversionState& state() const { return state_; }
  const std::filesystem::path& working_file() const { return working_file_; }

 private:
  void ListChanged();
  // A file dialog that starts in the folder it used last and remembers the
  // folder of the file chosen.
  std::optional<std::filesystem::path> AskOpen(std::string_view dialog, std::string_view filter);
  std::optional<std::filesystem::path> AskSave(std::string_view dialog, std::string_view filter);
  void Remember(std::string_view dialog, const std::optional<std::filesystem::path>& chosen);

  WindowDialogs& dialogs_;
  MemoryFolderSettings memory_settings_;
  FolderSettings& settings_;
  std::filesystem::path working_file_;
  platform::RemoveOnInterrupt remove_on_interrupt_;
  ConversionState state_;
  RandomSource random_;  // one per run, never reseeded
  std::vector<std::string> list_lines_;
  std::shared_ptr<const MapPreview> preview_;  // of the last Open that completed
  std::function<void()> list_changed_;
  std::string background_;
  std::string music_;
};

}  // namespace quarvel::ui

#endif  // QUARVEL_UI_MAIN_WINDOW_COMMANDS_H_
