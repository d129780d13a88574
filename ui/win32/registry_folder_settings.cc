/*
 * Keeps one folder per dialog as a text value under a key of the current user, named after the
 * dialog. Folder gives nothing when the value is missing, empty, of another type or unreadable,
 * and SetFolder gives up silently when the key cannot be opened.
 */
#include "ui/win32/registry_folder_settings.h"

#include <vector>

#include "platform/wide_text.h"

namespace quarvel::ui::win32 {

std::optional<std::filesystem::path> RegistryFolderSettings::Folder(std::string_view dialog) {
  const std::wstring name = platform::Utf8ToWide(dialog);
  DWORD size = 0;
  // Read rights only, and only a text value.
  if (::RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                     &size) != ERROR_SUCCESS ||
      size < sizeof(wchar_t)) {
    return std::nullopt;
  }
  // The first call gave the size in bytes, its terminating null included: 16 bytes for 7
  // characters give room for 9. A value that outgrows this before the second call counts as none.
  std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (::RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr,
                     text.data(), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::wstring folder(text.data());
  if (folder.empty()) return std::nullopt;
  return std::filesystem::path(folder);
}

void RegistryFolderSettings::SetFolder(std::string_view dialog,
                                       const std::filesystem::path& folder) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  const std::wstring name = platform::Utf8ToWide(dialog);
  // The registry wants the size in bytes with the terminating null, hence the + 1.
  const std::wstring& text = folder.native();
  ::RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
}

}  // namespace quarvel::ui::win32
