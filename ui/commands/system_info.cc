#include "ui/commands/system_info.h"

#include <exception>

namespace quarvel::ui {

void StartSysInfo(platform::Env& env, const std::function<void(std::string_view)>& show_message) {
  try {
    const auto program = env.SystemInformationProgram();
    if (program && env.StartProgram(*program)) return;
  } catch (const std::exception&) {
    // Whatever went wrong, the user is told the same.
  }
  show_message(kSysInfoUnavailable);
}

}  // namespace quarvel::ui
