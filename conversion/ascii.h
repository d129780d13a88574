// ASCII letter case, as the game compares its names and keys: 'A' to 'Z'
// against 'a' to 'z' alone, whatever the locale. Every other character,
// a byte of UTF-8 or of a code page or a UTF-16 unit, stays as it is.
#ifndef QUARVEL_CONVERSION_ASCII_H_
#define QUARVEL_CONVERSION_ASCII_H_

#include <algorithm>
#include <concepts>
#include <string>
#include <string_view>

namespace quarvel {

// On any character type, so that a path's own characters (UTF-16 on
// Windows) compare without a conversion.
template <std::integral Char>
constexpr Char AsciiLower(Char c) {
  return c >= Char{'A'} && c <= Char{'Z'} ? static_cast<Char>(c - Char{'A'} + Char{'a'}) : c;
}

inline std::string AsciiLower(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

template <std::integral Char>
constexpr bool EqualIgnoringAsciiCase(std::basic_string_view<Char> a,
                                      std::basic_string_view<Char> b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](Char x, Char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

// The same for text, so that a string or a literal needs no spelled-out type.
constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return EqualIgnoringAsciiCase<char>(a, b);
}

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_ASCII_H_
