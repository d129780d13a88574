// Scripted answers for the window's dialogs, and a record of its messages.
#ifndef QUARVEL_TESTS_UI_COMMANDS_FAKE_DIALOGS_H_
#define QUARVEL_TESTS_UI_COMMANDS_FAKE_DIALOGS_H_

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ui/commands/main_window_commands.h"

namespace quarvel::testing {

class FakeDialogs : public ui::WindowDialogs {
 public:
  // Answers in order; nothing means the user cancelled.
  std::deque<std::optional<std::filesystem::path>> open_answers;
  std::deque<std::optional<std::filesystem::path>> save_answers;
  std::vector<std::string> filters_asked;
  std::vector<std::string> messages;
  // Yes or No, in order; No once they run out, as No is the default.
  std::deque<bool> yes_no_answers;
  std::vector<std::string> questions;

  std::optional<std::filesystem::path> AskOpenFile(std::string_view filter) override {
    return Next(open_answers, filter);
  }
  std::optional<std::filesystem::path> AskSaveFile(std::string_view filter) override {
    return Next(save_answers, filter);
  }
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  bool AskYesNo(std::string_view question) override {
    questions.emplace_back(question);
    if (yes_no_answers.empty()) return false;
    const bool yes = yes_no_answers.front();
    yes_no_answers.pop_front();
    return yes;
  }

 private:
  std::optional<std::filesystem::path> Next(
      std::deque<std::optional<std::filesystem::path>>& answers, std::string_view filter) {
    filters_asked.emplace_back(filter);
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace quarvel::testing

#endif  // QUARVEL_TESTS_UI_COMMANDS_FAKE_DIALOGS_H_
