// TextToDouble against the hand-written reader it replaced, kept here as
// the reference: the same value, or the same refusal, for every text.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>

#include "conversion/script_text.h"

namespace quarvel {
namespace {

// Both readers are brought to these three outcomes to be compared: kMismatch is text outside the
// decimal form, kOverflow a well-formed number too large for a double.
enum class Outcome { kValue, kMismatch, kOverflow };

struct Reading {
  Outcome outcome;
  double value = 0;
};

// The earlier reader: checks the form by hand, takes an exact division for
// up to 15 significant digits and the standard from_chars for the rest.
Reading ReferenceRead(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  const std::string_view number = text.substr(begin, end - begin);
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // Only a minus is skipped. A plus stays, take_digits stops at it and the text is refused.
  std::size_t i = number.empty() || number[0] != '-' ? 0 : 1;
  const std::size_t int_begin = i;
  std::uint64_t mantissa = 0;
  std::size_t significant = 0;
  // Both calls add to the same mantissa, so 12.5 gives 125 with one fraction digit, and the point
  // is put back by dividing by 10.
  auto take_digits = [&] {
    const std::size_t first = i;
    for (; i < number.size() && digit(number[i]); ++i) {
      // Nineteen digits fit in 64 unsigned bits; later ones are dropped, which does no harm as
      // mantissa is used only up to 15.
      if (significant < 19) mantissa = mantissa * 10 + static_cast<std::uint64_t>(number[i] - '0');
      // Leading zeros are not significant: 00012.5000 counts 6 digits.
      if (significant > 0 || number[i] != '0') ++significant;
    }
    return i - first;
  };
  std::size_t digits = take_digits();
  const std::size_t int_end = i;
  std::size_t fraction_digits = 0;
  if (i < number.size() && number[i] == '.') {
    ++i;
    fraction_digits = take_digits();
    digits += fraction_digits;
  }
  // One digit on either side of the point is enough: 5. and .5 pass, while a lone point, an
  // exponent or a tab does not.
  if (digits == 0 || i != number.size()) return {Outcome::kMismatch};
  // A mantissa below 10^15 and a power up to 10^22 are both exact doubles, so the division rounds
  // once and gives the nearest double. Longer texts could lose that.
  if (significant <= 15 && fraction_digits <= 22) {
    double power = 1;
    for (std::size_t k = 0; k < fraction_digits; ++k) power *= 10;  // exact up to 1e22
    const double magnitude = static_cast<double>(mantissa) / power;
    return {Outcome::kValue, number[0] == '-' ? -magnitude : magnitude};
  }
  double value = 0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                         std::chars_format::fixed);
  // from_chars gives this error for results too large and too small alike. A nonzero digit before
  // the point means too large; otherwise the value has shrunk to zero and keeps its sign, as for
  // 0. followed by 400 zeros and a 1.
  if (ec == std::errc::result_out_of_range) {
    const std::string_view int_part = number.substr(int_begin, int_end - int_begin);
    if (int_part.find_first_not_of('0') != std::string_view::npos) return {Outcome::kOverflow};
    return {Outcome::kValue, number[0] == '-' ? -0.0 : 0.0};
  }
  if (ec != std::errc() || ptr != number.data() + number.size()) return {Outcome::kMismatch};
  if (!std::isfinite(value)) return {Outcome::kOverflow};
  return {Outcome::kValue, value};
}

Reading Read(std::string_view text) {
  const NumberResult<double> read = TextToDouble(text);
  switch (read.fault) {
    case NumberFault::kNone:
      return {Outcome::kValue, read.value};
    case NumberFault::kOutOfRange:
      return {Outcome::kOverflow};
    case NumberFault::kNotANumber:
      break;
  }
  return {Outcome::kMismatch};
}

// Same outcome, and for a value the same bits (the sign of zero too).
void ExpectSameReading(const std::string& text) {
  const Reading expected = ReferenceRead(text);
  const Reading got = Read(text);
  ASSERT_EQ(got.outcome, expected.outcome) << '"' << text << '"';
  if (expected.outcome == Outcome::kValue) {
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got.value), std::bit_cast<std::uint64_t>(expected.value))
        << '"' << text << '"';
  }
}

TEST(NumberReader, EdgeCasesReadAsBefore) {
  const std::string long_digits(400, '9');
  // The cases lie around the reference's limits: 123456789012345 has 15 digits and is divided,
  // while 9007199254740993, which is 2^53 + 1, has 16 and goes to from_chars. 4.9e-324 is refused
  // for its exponent; tiny values are reached by long runs of zeros instead.
  for (const std::string& text : std::initializer_list<std::string>{
           "",
           " ",
           "-",
           ".",
           "-.",
           "0",
           "-0",
           "0.0",
           "-0.0",
           "5.",
           ".5",
           "-.5",
           " 12.5 ",
           "12a",
           "+1",
           "+.5",
           "1e5",
           "1E5",
           "1.5e-3",
           "inf",
           "-inf",
           "INF",
           "nan",
           "NaN",
           "infinity",
           "0x10",
           "1,5",
           "1 5",
           "--1",
           "- 1",
           "1-",
           "\t1",
           "1\t",
           "00012.5000",
           "..5",
           "1..",
           "9007199254740993",
           "123456789012345",
           "1234567890123456",
           "0.1",
           "0.3",
           "2.2250738585072011e-308",
           "4.9e-324",
           "179769313486231570000000000000000000000000"
           "000000000000000000000000000000000000000000000000000000000000000000000000000000000"
           "000000000000000000000000000000000000000000000000000000000000000000000000000000000"
           "000000000000000000000000000000000000000000000000000000000000000000000000000000000"
           "0000000000000000000",
           long_digits,
           "-" + long_digits,
           "0." + std::string(400, '0') + "1",
           "-0." + std::string(400, '0') + "1",
           "0." + std::string(330, '0') + "5",
           std::string(310, '1') + ".5",
           "1." + std::string(40, '3'),
           "0.0000000000000000000001",
           "0.00000000000000000000001",
           "1234567.1234567890123",
       }) {
    // There is no stop after a failure: the remaining texts are still tried.
    ExpectSameReading(text);
  }
}

// Texts built from the pieces of the decimal form and the characters that
// must be refused, and from doubles written in every way to_chars has.
std::string GeneratedText(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> pick(0, 99);
  std::string text;
  const int form = pick(rng);
  if (form < 20) {
    // A double as to_chars writes it: fixed, shortest or with many digits.
    const double value = std::bit_cast<double>(rng());
    // Random bits can be infinite, not a number or huge; those become 1. The smallest double in
    // fixed form, 0. with 323 zeros and a 5, takes 326 characters, so it fits the buffer of 400.
    if (!std::isfinite(value) || std::abs(value) > 1e30) return "1";
    std::array<char, 400> buffer{};
    const auto format = pick(rng) < 50 ? std::chars_format::fixed : std::chars_format::general;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    return std::string(buffer.data(), result.ptr);
  }
  static constexpr std::string_view kOdd = "+-.eE x,;iInN\t0";
  const int blanks_before = pick(rng) < 10 ? 1 + pick(rng) % 3 : 0;
  text.append(static_cast<std::size_t>(blanks_before), ' ');
  if (pick(rng) < 40) text += '-';
  // Usually 0 to 11 digits, now and then up to 39, to go past the reference's limits of 15 and 19.
  // None at all gives texts such as .5 or a lone minus.
  const int int_digits = pick(rng) < 10 ? 0 : pick(rng) % (pick(rng) < 5 ? 40 : 12);
  for (int k = 0; k < int_digits; ++k) text += static_cast<char>('0' + pick(rng) % 10);
  if (pick(rng) < 70) {
    text += '.';
    const int fraction = pick(rng) % (pick(rng) < 5 ? 40 : 10);
    for (int k = 0; k < fraction; ++k) text += static_cast<char>('0' + pick(rng) % 10);
  }
  if (pick(rng) < 8) {
    // The size plus one lets the character land at the end too and keeps the modulus above zero
    // for empty text. A 0 from kOdd can leave the number valid.
    text.insert(static_cast<std::size_t>(pick(rng)) % (text.size() + 1), 1,
                kOdd[static_cast<std::size_t>(pick(rng)) % kOdd.size()]);
  }
  if (pick(rng) < 10) text.append(static_cast<std::size_t>(1 + pick(rng) % 3), ' ');
  return text;
}

TEST(NumberReader, GeneratedTextsReadAsBefore) {
  std::mt19937_64 rng(20240611);
  for (int k = 0; k < 2'500'000; ++k) {
    ExpectSameReading(GeneratedText(rng));
    // The ASSERT in ExpectSameReading leaves only that function; without this check one fault
    // could be reported for up to 2,500,000 texts.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace quarvel
