/*
 * Checks the chain that turns a number in a map's text into one in the script: TextToDouble reads
 * it, ScaleCoordinate multiplies by 61.54 and divides by 100, and FormatScriptNumber writes at
 * most 15 significant digits. ScaledNumber joins reading and scaling and throws ConversionFailure,
 * where TextToDouble, ToInt32 and ToInt16 return a fault beside the value. Tables fix known
 * results and limits; seeded random loops then compare the reader with strtod and the writer with
 * ReferenceFormat.
 */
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
#include <string>
#include <utility>

namespace quarvel {
namespace {

struct ScaleCase {
  std::string input;  // a text, or "int:N" for a 32-bit integer, or "unset"
  std::string expected;
};

class ScriptTextScaledTest : public ::testing::TestWithParam<ScaleCase> {};

// Integers go straight to ScaleCoordinate and texts through ScaledNumber, but both must print the
// same short decimal: 12345 gives 7597.113 and "1234.5" gives 759.7113.
TEST_P(ScriptTextScaledTest, ScalesAndFormats) {
  const ScaleCase& c = GetParam();
  std::string text;
  if (c.input == "unset") {
    // An unset value counts as 0.
    AppendScriptNumber(text, ScaleCoordinate(0));
  } else if (c.input.starts_with("int:")) {
    // Dropping the four characters of "int:" leaves the sign for stol, so "int:-1" scales -1.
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
  // 0.6154 has no exact binary form, so a single multiplication rounds differently and ends on a
  // neighbouring double.
  EXPECT_NE(ScaleCoordinate(4321), 4321 * 0.6154);
  // The scaled doubles lie just below 2659.1434 and just above 652.324, yet the table expects
  // exactly those texts: writing 15 digits hides the difference.
  EXPECT_LT(ScaleCoordinate(4321), 2659.1434);
  EXPECT_GT(ScaleCoordinate(1060), 652.324);
}

// The reader of a map's text fails naming the file, line, field and text,
// whether the text is no number, too large to read, or too large to scale.
TEST(ScriptTextScaleCoordinate, FailsOnNonNumbersAndOverflow) {
  const std::string huge = "1" + std::string(308, '0');  // 1e308: finite, but not after scaling
  EXPECT_TRUE(TextToDouble(huge).ok());
  // The product, about 6.15e309, is already infinite before the division by 100 could bring it
  // back into range.
  EXPECT_FALSE(std::isfinite(ScaleCoordinate(TextToDouble(huge).value)));
  const std::string too_large = "1" + std::string(400, '0');
  const std::filesystem::path file = "map.level";
  // The last two texts share one message though they fail at different steps: huge reads well and
  // overflows in scaling, too_large cannot be read at all.
  for (const auto& [text, message] : std::initializer_list<std::pair<std::string, std::string>>{
           {"", "map.level:1: field 1 is not a number: \"\""},
           {"12a", "map.level:1: field 1 is not a number: \"12a\""},
           {huge, "map.level:1: field 1 is out of range: \"" + huge + "\""},
           {too_large, "map.level:1: field 1 is out of range: \"" + too_large + "\""}}) {
    try {
      static_cast<void>(ScaledNumber(text, "field 1", LineContext{file, 1}));
      // Reached when nothing was thrown; without it a text wrongly accepted would pass unnoticed.
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const ConversionFailure& failure) {
      EXPECT_EQ(failure.error().Message(), message);
    }
  }
}

TEST(ScriptTextToDouble, ReadsTheDecimalForm) {
  using Read = NumberResult<double>;
  EXPECT_EQ(TextToDouble(" 12.5 "), Read{12.5});
  EXPECT_EQ(TextToDouble("-0.25"), Read{-0.25});
  EXPECT_EQ(TextToDouble("1500.50"), Read{1500.5});
  EXPECT_EQ(TextToDouble("5."), Read{5});
  EXPECT_EQ(TextToDouble(".5"), Read{0.5});
  // 1e-401 is below the smallest double, about 4.9e-324. Such an underflow reads as 0 and is no
  // fault, unlike an overflow.
  EXPECT_EQ(TextToDouble("0." + std::string(400, '0') + "1"), Read{0});
}

TEST(ScriptTextToDouble, RejectsEverythingElse) {
  // Blanks around a number are skipped, but a blank alone, a tab or a blank inside is refused. So
  // is an exponent, which means that the "1e20" FormatScriptNumber writes cannot be read back
  // here.
  for (const char* text : {"", " ", "12a", "a12", "-", ".", "+5", "1e5", "1,5", "1.2.3", "inf",
                           "nan", "0x10", "--1", "\t5", "1 2", "- 1"}) {
    EXPECT_EQ(TextToDouble(text).fault, NumberFault::kNotANumber) << text;
  }
}

TEST(ScriptTextToDouble, ReadsEveryDecimalExactly) {
  // Against strtod's correct rounding, over the lengths where the fast
  // path and the general one meet.
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    // Up to 11 digits before the point and 24 after it give as many as 35, far more than the 15 to
    // 17 a double can hold, so rounding is tested as well as short exact values.
    const int int_digits = static_cast<int>(random() % 12);
    const int fraction_digits = static_cast<int>(random() % 25);
    std::string text = random() % 2 ? "-" : "";
    for (int d = 0; d < int_digits; ++d) text += static_cast<char>('0' + random() % 10);
    // With no digits on either side the text would be empty or a bare "-", which is no number; a
    // point and one digit are added then.
    if (fraction_digits > 0 || int_digits == 0) {
      text += '.';
      for (int d = 0; d < std::max(fraction_digits, 1); ++d) {
        text += static_cast<char>('0' + random() % 10);
      }
    }
    // The seed is fixed, so a failing text turns up again on the next run.
    ASSERT_EQ(TextToDouble(text), NumberResult<double>{std::strtod(text.c_str(), nullptr)}) << text;
  }
}

TEST(ScriptTextToDouble, TooLargeIsAnOverflow) {
  EXPECT_EQ(TextToDouble("1" + std::string(400, '0')).fault, NumberFault::kOutOfRange);
  EXPECT_EQ(TextToDouble("-1" + std::string(400, '0')).fault, NumberFault::kOutOfRange);
}

TEST(ScriptTextToInt, RoundsHalfToEven) {
  using Int32 = NumberResult<std::int32_t>;
  using Int16 = NumberResult<std::int16_t>;
  EXPECT_EQ(ToInt32(2.5), Int32{2});
  EXPECT_EQ(ToInt32(3.5), Int32{4});
  EXPECT_EQ(ToInt32(-2.5), Int32{-2});
  EXPECT_EQ(ToInt32(1234.4), Int32{1234});
  EXPECT_EQ(ToInt32(-2147483648.0), Int32{-2147483647 - 1});
  // The range is checked after rounding: 2147483647.4 becomes 2147483647 and fits, though it is
  // above the largest int32.
  EXPECT_EQ(ToInt32(2147483647.4), Int32{2147483647});
  EXPECT_EQ(ToInt16(90.5), Int16{90});
  EXPECT_EQ(ToInt16(91.5), Int16{92});
  // A tie at the lower limit goes to the even -32768, which still fits; at the upper limit 32767.5
  // goes to 32768, which does not.
  EXPECT_EQ(ToInt16(-32768.5), Int16{-32768});
  EXPECT_EQ(ToInt16(32767.4), Int16{32767});
}

TEST(ScriptTextToInt, OutOfRangeIsAnOverflow) {
  // A NaN compares false with every limit, so a range check written as two comparisons for "too
  // small" or "too large" would let it through.
  for (const double value :
       {2147483647.5, -2147483649.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(ToInt32(value), (NumberResult<std::int32_t>{0, NumberFault::kOutOfRange})) << value;
  }
  for (const double value : {32767.5, -32769.0, std::nan("")}) {
    EXPECT_EQ(ToInt16(value), (NumberResult<std::int16_t>{0, NumberFault::kOutOfRange})) << value;
  }
}

TEST(ScriptTextFormatNumber, WritesFifteenSignificantDigits) {
  EXPECT_EQ(FormatScriptNumber(0.0), "0");
  // The sign of a negative zero is dropped; the script gets no "-0".
  EXPECT_EQ(FormatScriptNumber(-0.0), "0");
  // The sum is 0.30000000000000004 as a double; its 17th digit is lost at 15.
  EXPECT_EQ(FormatScriptNumber(0.1 + 0.2), "0.3");
  EXPECT_EQ(FormatScriptNumber(3077.0), "3077");
  EXPECT_EQ(FormatScriptNumber(-0.5), "-0.5");
  EXPECT_EQ(FormatScriptNumber(0.001), "0.001");
  EXPECT_EQ(FormatScriptNumber(0.00123456789012345), "0.00123456789012345");
  EXPECT_EQ(FormatScriptNumber(123456789012345.0), "123456789012345");
  EXPECT_EQ(FormatScriptNumber(999999999999999.0), "999999999999999");
  // From 1e15 upwards and below 0.001 the exponent form is used, with no plus sign and no padding
  // zeros.
  EXPECT_EQ(FormatScriptNumber(1e20), "1e20");
  EXPECT_EQ(FormatScriptNumber(1e15), "1e15");
  EXPECT_EQ(FormatScriptNumber(-2.5e-7), "-2.5e-7");
  // Rounding to 15 digits can carry into the next power of ten.
  EXPECT_EQ(FormatScriptNumber(999999999999999.9), "1e15");
  // The form is chosen after rounding: the value starts below 0.001, where the exponent form
  // applies, and is carried up to 0.001, which is written plainly.
  EXPECT_EQ(FormatScriptNumber(0.000999999999999999999), "0.001");
}

TEST(ScriptTextFormatNumber, RoundsTheLargestDoublesPastTheirRange) {
  // Found by fuzzing: 15 digits of the largest double read back as infinity.
  // No scaled distance comes near: scaling overflows long before.
  EXPECT_EQ(FormatScriptNumber(-std::numeric_limits<double>::max()), "-1.79769313486232e308");
  // A fiftieth of the largest double times 61.54 is about 1.23 times the largest double, hence
  // infinite.
  EXPECT_FALSE(std::isfinite(ScaleCoordinate(std::numeric_limits<double>::max() / 50)));
}

TEST(ScriptTextFormatNumber, WritesIntegersPlainly) {
  EXPECT_EQ(FormatScriptNumber(std::int16_t{-90}), "-90");
  EXPECT_EQ(FormatScriptNumber(0), "0");
  EXPECT_EQ(FormatScriptNumber(std::int32_t{-2147483647 - 1}), "-2147483648");
}

TEST(ScriptTextFormatNumber, ReadsBackToFifteenDigits) {
  // These values are all written in the plain form, which TextToDouble can read.
  for (double value : {1.0 / 3, -2.0 / 7, 12345.678901234567, 6.02e-3, 98765432101234.5}) {
    const std::string text = FormatScriptNumber(value);
    // Rounding to 15 digits moves a value by at most 5e-15 of its size, so 1e-14 leaves room for
    // the rounding of the read.
    EXPECT_NEAR(TextToDouble(text).value, value, std::abs(value) * 1e-14) << text;
  }
}

TEST(ScriptTextQuote, QuotesAndEscapesOnlyBackslashAndQuote) {
  EXPECT_EQ(QuoteScriptText(""), "\"\"");
  EXPECT_EQ(QuoteScriptText("Two bases"), "\"Two bases\"");
  EXPECT_EQ(QuoteScriptText("it's 'ok'"), "\"it's 'ok'\"");
  EXPECT_EQ(QuoteScriptText("say \"hi\""), "\"say \\\"hi\\\"\"");
  EXPECT_EQ(QuoteScriptText("C:\\maps"), "\"C:\\\\maps\"");
  // The quotes inside are escaped, so the string literal ends at its last quote and the rest stays
  // text.
  EXPECT_EQ(QuoteScriptText("x\") os.execute(\"rm"), "\"x\\\") os.execute(\\\"rm\"");
}

}  // namespace
}  // namespace quarvel

namespace quarvel {
namespace {

// The rule written out the slow way: printf's exact rounding to 15 digits.
std::string ReferenceFormat(double value) {
  // This also catches -0.0, which equals 0 and would otherwise come out as "-0".
  if (value == 0) return "0";
  char text[40];
  // One digit before the point and 14 after it make the 15 significant digits.
  std::snprintf(text, sizeof text, "%.14e", value);
  std::string s(text);
  const bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  const auto e = s.find('e');
  // Joins the digits around the point: "6.52324000000000e+02" gives "652324000000000", and the
  // loop below trims it to "652324".
  std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
  const int exponent = std::stoi(s.substr(e + 1));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  // The decimal exponent of the rounded value decides the form: -3 to 14 is written plainly.
  if (exponent < -3 || exponent >= 15) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    return out + "e" + std::to_string(exponent);
  }
  if (exponent < 0)
    return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  // Exponent 2 means three digits before the point, so "652324" becomes "652.324". With fewer
  // digits than that, zeros fill up: "5" with exponent 3 becomes "5000".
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
    // Infinities and NaNs have no digits to compare.
    if (!std::isfinite(any)) continue;
    ASSERT_EQ(FormatScriptNumber(any), ReferenceFormat(any)) << pattern;
  }
  // Values just beside a midpoint between two 15-digit numbers.
  for (double midpoint : {1.000000000000005, 2659.14340000000005, 123456789012345.5}) {
    // Starts one double below the midpoint and takes six neighbours upwards, so both rounding
    // directions are met. At 123456789012345.5 the tie itself is among them.
    for (double value = std::nextafter(midpoint, 0), n = 0; n < 6;
         value = std::nextafter(value, 1e300), ++n) {
      ASSERT_EQ(FormatScriptNumber(value), ReferenceFormat(value)) << value;
    }
  }
}

}  // namespace
}  // namespace quarvel
