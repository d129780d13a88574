// Reading one registry value as text. Windows only.
#ifndef QUARVEL_PLATFORM_REGISTRY_WINDOWS_H_
#define QUARVEL_PLATFORM_REGISTRY_WINDOWS_H_

#include <string>

#include "platform/windows_api.h"

namespace quarvel::platform {

// The most a value may hold, in bytes.
inline constexpr DWORD kRegistryValueBufferSize = 1024;

// Reads the value `SubKeyRef` of the key `KeyName` below `KeyRoot` into
// `KeyVal`, opening the key with read rights only: a text as stored, without
// its terminating zero; a 32-bit number as "&h" followed by `KeyVal` as it
// was and the hexadecimal digits of its bytes from the highest kept one; any
// other type leaves `KeyVal` as it was. False, with `KeyVal` empty, when the
// key or the value cannot be read into kRegistryValueBufferSize bytes, or
// the value holds no data at all.
bool GetKeyValue(HKEY KeyRoot, const std::wstring& KeyName, const std::wstring& SubKeyRef,
                 std::wstring& KeyVal);

}  // namespace quarvel::platform

#endif  // QUARVEL_PLATFORM_REGISTRY_WINDOWS_H_
