#include "platform/registry_windows.h"

#include <array>

namespace quarvel::platform {
namespace {

// Closes an opened key on every path out.
class OpenKey {
 public:
  explicit OpenKey(HKEY key) : key_(key) {}
  ~OpenKey() { ::RegCloseKey(key_); }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_;
};

}  // namespace

bool GetKeyValue(HKEY KeyRoot, const std::wstring& KeyName, const std::wstring& SubKeyRef,
                 std::wstring& KeyVal) {
  HKEY handle = nullptr;
  // Read rights alone: wider ones are refused to users who are not
  // administrators under HKEY_LOCAL_MACHINE.
  if (::RegOpenKeyExW(KeyRoot, KeyName.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) {
    KeyVal.clear();
    return false;
  }
  const OpenKey key(handle);
  alignas(wchar_t) std::array<BYTE, kRegistryValueBufferSize> buffer{};
  DWORD size = kRegistryValueBufferSize;
  DWORD type = 0;
  if (::RegQueryValueExW(key.get(), SubKeyRef.c_str(), nullptr, &type, buffer.data(), &size) !=
          ERROR_SUCCESS ||
      size == 0 || size > kRegistryValueBufferSize) {
    KeyVal.clear();
    return false;
  }
  if (type == REG_SZ) {
    // A text stored with its terminating zero loses it; one without stays
    // whole.
    const auto* text = reinterpret_cast<const wchar_t*>(buffer.data());
    std::size_t length = size / sizeof(wchar_t);
    if (length > 0 && text[length - 1] == L'\0') --length;
    KeyVal.assign(text, length);
  } else if (type == REG_DWORD) {
    // Byte by byte, a highest byte of 0 dropped as a text's zero would be.
    const std::size_t kept = buffer[size - 1] == 0 ? size - 1 : size;
    std::wstring digits = KeyVal;
    for (std::size_t i = kept; i > 0; --i) {
      constexpr wchar_t kHex[] = L"0123456789ABCDEF";
      const BYTE byte = buffer[i - 1];
      if (byte >= 16) digits += kHex[byte >> 4];
      digits += kHex[byte & 15];
    }
    KeyVal = L"&h" + digits;
  }
  return true;
}

}  // namespace quarvel::platform
