#include "conversion/script_text.h"

#include "conversion/conversion_error.h"
#include "conversion/record_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace quarvel {
namespace {

struct ScaleCase {
  std::string input;  // a text, or "int:N" for a 32-bit integer, or "unset"
  std::string expected;
};

class ScriptTextScaledTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScriptTextScaledTest, ScalesAndFormats) {
  const ScaleCase& c = GetParam();
  std::string text;
  if (c.input == "unset") {
    // An unset value counts as 0.
    AppendScriptNumber(text, ScaleCoordinate(0));
  } else if (c.input.starts_with("int:")) {
    text = FormatScriptNumber(
        ScaleCoordinate(static_cast<std::int32_t>(std::stol(c.input.substr(4)))));
  } else {
    const std::filesystem::path file = "map.level";
    text = FormatScriptNumber(ScaledNumber(c.input, "field 1", LineContext{file, 1}));
  }
  EXPECT_EQ(text, c.expected) << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptTextScaledTest,
    ::testing::Values(ScaleCase{"int:5000", "3077"}, ScaleCase{"int:2500", "1538.5"},
                      ScaleCase{"int:1", "0.6154"}, ScaleCase{"int:-1", "-0.6154"},
                      ScaleCase{"int:0", "0"}, ScaleCase{"unset", "0"},
                      ScaleCase{"int:4321", "2659.1434"}, ScaleCase{"int:1060", "652.324"},
                      ScaleCase{"int:7", "4.3078"}, ScaleCase{"int:23", "14.1542"},
                      ScaleCase{"int:-19998", "-12306.7692"}, ScaleCase{"1234.5", "759.7113"},
                      ScaleCase{"-0.25", "-0.15385"}, ScaleCase{"int:12345", "7597.113"},
                      ScaleCase{"int:16384", "10082.7136"}));

TEST(ScriptTextScaleCoordinate, MultipliesThenDivides) {
  // The two roundings in this order, not one multiplication by 0.6154.
  EXPECT_EQ(ScaleCoordinate(4321), 4321 * 61.54 / 100);
  EXPECT_NE(ScaleCoordinate(4321), 4321 * 0.6154);
  EXPECT_LT(ScaleCoordinate(4321), 2659.1434);
  EXPECT_GT(ScaleCoordinate(1060), 652.324);
}

TEST(ScriptTextScaleCoordinate, FailsOnNonNumbersAndOverflow) {
  EXPECT_THROW(ScaleCoordinate(TextToDouble("")), NumberError);
  const std::filesystem::path file = "map.level";
  EXPECT_THROW(static_cast<void>(ScaledNumber("", "field 1", LineContext{file, 1})),
               ConversionFailure);
  const std::string huge = "1" + std::string(308, '0');  // 1e308: finite, but not after scaling
  try {
    ScaleCoordinate(TextToDouble(huge));
    FAIL() << "no overflow";
  } catch (const NumberError& e) {
    EXPECT_EQ(e.kind(), NumberError::Kind::kOverflow);
  }
}

TEST(ScriptTextToDouble, ReadsTheDecimalForm) {
  EXPECT_EQ(TextToDouble(" 12.5 "), 12.5);
  EXPECT_EQ(TextToDouble("-0.25"), -0.25);
  EXPECT_EQ(TextToDouble("1500.50"), 1500.5);
  EXPECT_EQ(TextToDouble("5."), 5);
  EXPECT_EQ(TextToDouble(".5"), 0.5);
  EXPECT_EQ(TextToDouble("0." + std::string(400, '0') + "1"), 0);
}

TEST(ScriptTextToDouble, RejectsEverythingElse) {
  for (const char* text : {"", " ", "12a", "a12", "-", ".", "+5", "1e5", "1,5", "1.2.3", "inf",
                           "nan", "0x10", "--1", "\t5", "1 2", "- 1"}) {
    try {
      TextToDouble(text);
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const NumberError& e) {
      EXPECT_EQ(e.kind(), NumberError::Kind::kTypeMismatch) << text;
    }
  }
}

TEST(ScriptTextToDouble, ReadsEveryDecimalExactly) {
  // Against strtod's correct rounding, over the lengths where the fast
  // path and the general one meet.
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    const int int_digits = static_cast<int>(random() % 12);
    const int fraction_digits = static_cast<int>(random() % 25);
    std::string text = random() % 2 ? "-" : "";
    for (int d = 0; d < int_digits; ++d) text += static_cast<char>('0' + random() % 10);
    if (fraction_digits > 0 || int_digits == 0) {
      text += '.';
      for (int d = 0; d < std::max(fraction_digits, 1); ++d) {
        text += static_cast<char>('0' + random() % 10);
      }
    }
    ASSERT_EQ(TextToDouble(text), std::strtod(text.c_str(), nullptr)) << text;
  }
}

TEST(ScriptTextToDouble, TooLargeIsAnOverflow) {
  try {
    TextToDouble("1" + std::string(400, '0'));
    FAIL() << "no overflow";
  } catch (const NumberError& e) {
    EXPECT_EQ(e.kind(), NumberError::Kind::kOverflow);
  }
}

TEST(ScriptTextToInt, RoundsHalfToEven) {
  EXPECT_EQ(ToInt32(TextToDouble("2.5")), 2);
  EXPECT_EQ(ToInt32(TextToDouble("3.5")), 4);
  EXPECT_EQ(ToInt32(TextToDouble("-2.5")), -2);
  EXPECT_EQ(ToInt32(TextToDouble("1234.4")), 1234);
  EXPECT_EQ(ToInt32(TextToDouble("-2147483648")), -2147483648);
  EXPECT_EQ(ToInt32(TextToDouble("2147483647.4")), 2147483647);
  EXPECT_EQ(ToInt16(TextToDouble("90.5")), 90);
  EXPECT_EQ(ToInt16(TextToDouble("91.5")), 92);
  EXPECT_EQ(ToInt16(TextToDouble("-32768.5")), -32768);
  EXPECT_EQ(ToInt16(TextToDouble("32767.4")), 32767);
}

TEST(ScriptTextToInt, OutOfRangeIsAnOverflow) {
  for (auto call :
       {+[] { ToInt32(TextToDouble("2147483647.5")); },
        +[] { ToInt32(TextToDouble("-2147483649")); }, +[] { ToInt16(TextToDouble("32767.5")); },
        +[] { ToInt16(TextToDouble("-32769")); }}) {
    try {
      call();
      ADD_FAILURE() << "no overflow";
    } catch (const NumberError& e) {
      EXPECT_EQ(e.kind(), NumberError::Kind::kOverflow);
    }
  }
  EXPECT_THROW(ToInt32(std::nan("")), NumberError);
}

TEST(ScriptTextFormatNumber, WritesFifteenSignificantDigits) {
  EXPECT_EQ(FormatScriptNumber(0.0), "0");
  EXPECT_EQ(FormatScriptNumber(-0.0), "0");
  EXPECT_EQ(FormatScriptNumber(0.1 + 0.2), "0.3");
  EXPECT_EQ(FormatScriptNumber(3077.0), "3077");
  EXPECT_EQ(FormatScriptNumber(-0.5), "-0.5");
  EXPECT_EQ(FormatScriptNumber(0.001), "0.001");
  EXPECT_EQ(FormatScriptNumber(0.00123456789012345), "0.00123456789012345");
  EXPECT_EQ(FormatScriptNumber(123456789012345.0), "123456789012345");
  EXPECT_EQ(FormatScriptNumber(999999999999999.0), "999999999999999");
  EXPECT_EQ(FormatScriptNumber(1e20), "1e20");
  EXPECT_EQ(FormatScriptNumber(1e15), "1e15");
  EXPECT_EQ(FormatScriptNumber(-2.5e-7), "-2.5e-7");
  // Rounding to 15 digits can carry into the next power of ten.
  EXPECT_EQ(FormatScriptNumber(999999999999999.9), "1e15");
  EXPECT_EQ(FormatScriptNumber(0.000999999999999999999), "0.001");
}

TEST(ScriptTextFormatNumber, RoundsTheLargestDoublesPastTheirRange) {
  // Found by fuzzing: 15 digits of the largest double read back as infinity.
  // No scaled distance comes near: scaling overflows long before.
  EXPECT_EQ(FormatScriptNumber(-std::numeric_limits<double>::max()), "-1.79769313486232e308");
  EXPECT_THROW(ScaleCoordinate(std::numeric_limits<double>::max() / 50), NumberError);
}

TEST(ScriptTextFormatNumber, WritesIntegersPlainly) {
  EXPECT_EQ(FormatScriptNumber(std::int16_t{-90}), "-90");
  EXPECT_EQ(FormatScriptNumber(0), "0");
  EXPECT_EQ(FormatScriptNumber(std::int32_t{-2147483647 - 1}), "-2147483648");
}

TEST(ScriptTextFormatNumber, ReadsBackToFifteenDigits) {
  for (double value : {1.0 / 3, -2.0 / 7, 12345.678901234567, 6.02e-3, 98765432101234.5}) {
    const std::string text = FormatScriptNumber(value);
    EXPECT_NEAR(TextToDouble(text), value, std::abs(value) * 1e-14) << text;
  }
}

TEST(ScriptTextQuote, QuotesAndEscapesOnlyBackslashAndQuote) {
  EXPECT_EQ(QuoteScriptText(""), "\"\"");
  EXPECT_EQ(QuoteScriptText("Two bases"), "\"Two bases\"");
  EXPECT_EQ(QuoteScriptText("it's 'ok'"), "\"it's 'ok'\"");
  EXPECT_EQ(QuoteScriptText("say \"hi\""), "\"say \\\"hi\\\"\"");
  EXPECT_EQ(QuoteScriptText("C:\\maps"), "\"C:\\\\maps\"");
  EXPECT_EQ(QuoteScriptText("x\") os.execute(\"rm"), "\"x\\\") os.execute(\\\"rm\"");
}

}  // namespace
}  // namespace quarvel

namespace quarvel {
namespace {

// The rule written out the slow way: printf's exact rounding to 15 digits.
std::string ReferenceFormat(double value) {
  if (value == 0) return "0";
  char text[40];
  std::snprintf(text, sizeof text, "%.14e", value);
  std::string s(text);
  const bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  const auto e = s.find('e');
  std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
  const int exponent = std::stoi(s.substr(e + 1));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  if (exponent < -3 || exponent >= 15) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    return out + "e" + std::to_string(exponent);
  }
  if (exponent < 0)
    return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  const auto int_digits = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= int_digits)
    return out + digits + std::string(int_digits - digits.size(), '0');
  return out + digits.substr(0, int_digits) + "." + digits.substr(int_digits);
}

TEST(ScriptTextFormatNumber, AgreesWithExactRoundingEverywhere) {
  std::mt19937_64 random(42);
  std::uniform_int_distribution<std::int64_t> coordinate(-20000000, 20000000);
  std::uniform_int_distribution<std::uint64_t> bits;
  for (int i = 0; i < 100000; ++i) {
    // Scaled map coordinates with one decimal, as the real maps hold them...
    const double scaled = ScaleCoordinate(static_cast<double>(coordinate(random)) / 10);
    ASSERT_EQ(FormatScriptNumber(scaled), ReferenceFormat(scaled)) << scaled;
    // ...and doubles of any bit pattern.
    double any;
    const std::uint64_t pattern = bits(random);
    std::memcpy(&any, &pattern, sizeof any);
    if (!std::isfinite(any)) continue;
    ASSERT_EQ(FormatScriptNumber(any), ReferenceFormat(any)) << pattern;
  }
  // Values just beside a midpoint between two 15-digit numbers.
  for (double midpoint : {1.000000000000005, 2659.14340000000005, 123456789012345.5}) {
    for (double value = std::nextafter(midpoint, 0), n = 0; n < 6;
         value = std::nextafter(value, 1e300), ++n) {
      ASSERT_EQ(FormatScriptNumber(value), ReferenceFormat(value)) << value;
    }
  }
}

}  // namespace
}  // namespace quarvel
