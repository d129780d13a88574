#include "platform/map_name.h"

#include <string>

#ifdef _WIN32
#include "platform/windows_api.h"
#endif

namespace quarvel::platform {

std::filesystem::path PathFromMapText(std::string_view text) {
#ifdef _WIN32
  // The standard library would read each byte as Latin-1, which is wrong
  // for any other code page.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
  return std::filesystem::path(std::move(wide));
#else
  return std::filesystem::path(std::string(text));
#endif
}

}  // namespace quarvel::platform
