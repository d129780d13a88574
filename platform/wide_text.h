// UTF-8, the program's own texts, to and from UTF-16, the text of Windows'
// wide calls. Windows only.
#ifndef QUARVEL_PLATFORM_WIDE_TEXT_H_
#define QUARVEL_PLATFORM_WIDE_TEXT_H_

#include <string>
#include <string_view>

namespace quarvel::platform {

// Bytes that are not UTF-8 become U+FFFD.
std::wstring Utf8ToWide(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string WideToUtf8(std::wstring_view text);

}  // namespace quarvel::platform

#endif  // QUARVEL_PLATFORM_WIDE_TEXT_H_
