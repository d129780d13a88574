// What the main window does, without any window: the Open and Convert
// commands over the conversion library, asking for file names and showing
// messages through WindowDialogs. The Qt window is a thin shell over it,
// and a native front end could be another.
#ifndef QUARVEL_UI_COMMANDS_MAIN_WINDOW_COMMANDS_H_
#define QUARVEL_UI_COMMANDS_MAIN_WINDOW_COMMANDS_H_

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_state.h"
#include "conversion/random_source.h"
#include "platform/file_system.h"
#include "platform/interrupt_cleanup.h"
#include "platform/process_id.h"
#include "version.h"

namespace quarvel::ui {

// The About window's version line and credit line.
inline std::string VersionLine() { return "Version " + std::string(kVersion); }
inline constexpr std::string_view kCreditLine = "By the Quarvel developers.";
inline constexpr std::string_view kApplicationTitle = "HW1/HW2 Quarvel";
inline constexpr std::string_view kOpenFilter = "Homeworld Map (*.level)";
inline constexpr std::string_view kSaveFilter = "Homeworld2 Map (*.level)";

// The modal dialogs a command needs.
class WindowDialogs {
 public:
  virtual ~WindowDialogs() = default;
  // The chosen path, or nothing when the user cancelled. The file name
  // starts empty. The dialog adds no suffix and asks nothing about an
  // existing file: the commands do both, on the name that is saved.
  virtual std::optional<std::filesystem::path> AskOpenFile(std::string_view filter) = 0;
  virtual std::optional<std::filesystem::path> AskSaveFile(std::string_view filter) = 0;
  // A message box with an OK button only, no icon, and the title above.
  virtual void ShowMessage(std::string_view text) = 0;
  // Yes and No, No the default, with a warning icon and the title above.
  // True for Yes.
  virtual bool AskYesNo(std::string_view question) = 0;
};

// The name a save writes: `name` with ".level" added when its file name has
// no extension, as the game lists only *.level files. A name typed with an
// extension, whatever it is, stays as typed. Last dots, which Windows would
// drop, are dropped first.
std::filesystem::path WithLevelExtension(const std::filesystem::path& name);

// The question asked before a save replaces `file`.
std::string ReplaceQuestion(const std::filesystem::path& file);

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
  // Reads and writes through `files`, the system's unless a test gives another.
  MainWindowCommands(WindowDialogs& dialogs, std::filesystem::path working_file,
                     platform::FileSystem& files = platform::SystemFileSystem());
  ~MainWindowCommands();
  MainWindowCommands(const MainWindowCommands&) = delete;
  MainWindowCommands& operator=(const MainWindowCommands&) = delete;

  // The start-up choices: "black" and "amb_01".
  void Form_Load();
  void Mnu_Open_Click();
  void Mnu_Convert_Click();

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
  // Whether saving to `destination` would replace a file that the save
  // itself does not refuse.
  bool WouldReplace(const std::filesystem::path& destination) const;

  WindowDialogs& dialogs_;
  platform::FileSystem& files_;
  std::filesystem::path working_file_;
  platform::RemoveOnInterrupt remove_on_interrupt_;
  ConversionState state_;
  RandomSource random_;  // one per run, never reseeded
  std::vector<std::string> list_lines_;
  std::function<void()> list_changed_;
  std::string background_;
  std::string music_;
};

}  // namespace quarvel::ui

#endif  // QUARVEL_UI_COMMANDS_MAIN_WINDOW_COMMANDS_H_
