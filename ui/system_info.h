// The About dialog's System Info button: finds the system information
// tool through the registry and starts it.
#ifndef QUARVEL_UI_SYSTEM_INFO_H_
#define QUARVEL_UI_SYSTEM_INFO_H_

#include <functional>
#include <string>
#include <string_view>

#include "platform/env.h"

namespace quarvel::ui {

inline constexpr std::string_view kSysInfoUnavailable =
    "System Information Is Unavailable At This Time";

// Reads the value `SubKeyRef` of the key `KeyName` below `KeyRoot` into
// `KeyVal`: a text as stored, without its terminating zero; a 32-bit
// number as "&h" and hexadecimal digits; any other type leaves `KeyVal` as
// it was. False, with `KeyVal` empty, when the key or the value cannot be
// read into 1024 bytes. Throws std::runtime_error for a value without data.
bool GetKeyValue(platform::Env& env, platform::RegistryKey KeyRoot, const std::string& KeyName,
                 const std::string& SubKeyRef, std::string& KeyVal);

// Starts the system information tool, or shows `kSysInfoUnavailable`
// through `show_message`.
void StartSysInfo(platform::Env& env, const std::function<void(std::string_view)>& show_message);

}  // namespace quarvel::ui

#endif  // QUARVEL_UI_SYSTEM_INFO_H_
