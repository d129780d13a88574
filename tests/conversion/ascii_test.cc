/*
 * Checks lowering and comparison that change the letters A to Z and leave other characters alone,
 * for narrow, wide and UTF-8 text. Tables of single cases cover the borders of the letter ranges
 * and bytes from 0x80 up.
 */
#include "conversion/ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quarvel {
namespace {

// The letters' neighbours differ from them by the same 32, so a rule that
// only sets a bit would turn them too.
TEST(Ascii, LowersTheAsciiLettersAlone) {
  struct Case {
    char in;
    char out;
  };
  for (const Case& c :
       {Case{'A', 'a'}, Case{'M', 'm'}, Case{'Z', 'z'}, Case{'a', 'a'}, Case{'z', 'z'},
        Case{'@', '@'}, Case{'[', '['}, Case{'`', '`'}, Case{'{', '{'}, Case{'0', '0'},
        Case{'\xC4', '\xC4'}, Case{'\xE4', '\xE4'}, Case{'\x80', '\x80'}, Case{'\xDA', '\xDA'}}) {
    // Shown as an unsigned number, because a lone byte such as 0xC4 is not readable text and may
    // be negative as a char.
    EXPECT_EQ(AsciiLower(c.in), c.out) << static_cast<int>(static_cast<unsigned char>(c.in));
  }
  // The two bytes of the accented letter pass through unchanged, so the UTF-8 text stays valid.
  EXPECT_EQ(AsciiLower(std::string("Caf\xC3\x89 [MAP]@1")), "caf\xC3\x89 [map]@1");
  EXPECT_EQ(AsciiLower(L'Q'), L'q');
  EXPECT_EQ(AsciiLower(L'\u00C4'), L'\u00C4');
  EXPECT_EQ(AsciiLower(L'\u0141'), L'\u0141');  // its lower case is another letter, U+0142
  EXPECT_EQ(AsciiLower(u8'L'), u8'l');
}

TEST(Ascii, ComparesIgnoringAsciiCaseAlone) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool equal;
  };
  // The pairs "a" and "ab" are tried both ways round, so a comparison that stops at the end of
  // either text would fail.
  for (const Case& c :
       {Case{"Mothership", "mOTHERSHIP", true}, Case{"", "", true}, Case{".LEVEL", ".level", true},
        Case{"a", "ab", false}, Case{"ab", "a", false}, Case{"@", "`", false},
        Case{"[", "{", false}, Case{"\xC4", "\xE4", false},
        Case{"caf\xC3\x89", "CAF\xC3\x89", true}, Case{"caf\xC3\x89", "caf\xC3\xA9", false}}) {
    EXPECT_EQ(EqualIgnoringAsciiCase(c.a, c.b), c.equal) << '"' << c.a << "\" \"" << c.b << '"';
  }
  using Wide = std::wstring_view;
  EXPECT_TRUE(EqualIgnoringAsciiCase(Wide(L"Kart\u00C4.Level"), Wide(L"kART\u00C4.lEVEL")));
  EXPECT_FALSE(EqualIgnoringAsciiCase(Wide(L"\u00C4"), Wide(L"\u00E4")));
  EXPECT_FALSE(EqualIgnoringAsciiCase(Wide(L"\u0141"), Wide(L"\u0142")));
}

}  // namespace
}  // namespace quarvel
