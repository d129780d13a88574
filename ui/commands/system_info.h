// The About dialog's System Info button: starts the system's information
// program.
#ifndef QUARVEL_UI_COMMANDS_SYSTEM_INFO_H_
#define QUARVEL_UI_COMMANDS_SYSTEM_INFO_H_

#include <functional>
#include <string_view>

#include "platform/env.h"

namespace quarvel::ui {

inline constexpr std::string_view kSysInfoUnavailable =
    "System Information Is Unavailable At This Time";

// Starts the system information program, or shows `kSysInfoUnavailable`
// through `show_message` when there is none or it does not start.
void StartSysInfo(platform::Env& env, const std::function<void(std::string_view)>& show_message);

}  // namespace quarvel::ui

#endif  // QUARVEL_UI_COMMANDS_SYSTEM_INFO_H_
