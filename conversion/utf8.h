// Reading UTF-8 one sequence at a time, for texts that must stay valid
// where they are shown (messages, SVG files).
#ifndef QUARVEL_CONVERSION_UTF8_H_
#define QUARVEL_CONVERSION_UTF8_H_

#include <cstddef>
#include <string_view>

namespace quarvel {

struct Utf8Sequence {
  std::size_t length = 0;  // 0: no valid sequence starts there
  char32_t code = 0;
};

// The sequence at `text[at]`. A stray or cut-short byte, an overlong form, a
// surrogate and a code past U+10FFFF are no sequence.
Utf8Sequence DecodeUtf8(std::string_view text, std::size_t at);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_UTF8_H_
