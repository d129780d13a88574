#include "conversion/script_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace quarvel {
namespace {

constexpr double kScaleFactor = 61.54;
constexpr double kScaleDivisor = 100;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void ThrowMismatch(std::string_view text) {
  throw NumberError(NumberError::Kind::kTypeMismatch,
                    "not a number: \"" + std::string(text) + "\"");
}

[[noreturn]] void ThrowOverflow(std::string_view what) {
  throw NumberError(NumberError::Kind::kOverflow, "out of range: " + std::string(what));
}

double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double diff = value - floor;
  if (diff < 0.5) return floor;
  if (diff > 0.5) return floor + 1;
  return std::fmod(floor, 2) == 0 ? floor : floor + 1;
}

template <typename Int>
Int ToInt(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= static_cast<double>(std::numeric_limits<Int>::min()) &&
        rounded <= static_cast<double>(std::numeric_limits<Int>::max()))) {
    ThrowOverflow(FormatScriptNumber(value));
  }
  return static_cast<Int>(rounded);
}

}  // namespace

std::string QuoteScriptText(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  for (char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

double TextToDouble(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  const std::string_view number = text.substr(begin, end - begin);

  // Check the whole form first: from_chars alone would accept "inf", "nan",
  // exponents and stop quietly at the first character it cannot use.
  std::size_t i = number.empty() || number[0] != '-' ? 0 : 1;
  const std::size_t int_begin = i;
  while (i < number.size() && IsDigit(number[i])) ++i;
  const std::size_t int_end = i;
  std::size_t digits = int_end - int_begin;
  if (i < number.size() && number[i] == '.') {
    ++i;
    const std::size_t frac_begin = i;
    while (i < number.size() && IsDigit(number[i])) ++i;
    digits += i - frac_begin;
  }
  if (digits == 0 || i != number.size()) ThrowMismatch(text);

  double value = 0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                         std::chars_format::fixed);
  if (ec == std::errc::result_out_of_range) {
    // Too small to hold is zero; too large is an overflow.
    const std::string_view int_part = number.substr(int_begin, int_end - int_begin);
    if (int_part.find_first_not_of('0') != std::string_view::npos) ThrowOverflow(text);
    return number[0] == '-' ? -0.0 : 0.0;
  }
  if (ec != std::errc() || ptr != number.data() + number.size()) ThrowMismatch(text);
  if (!std::isfinite(value)) ThrowOverflow(text);
  return value;
}

std::int32_t ToInt32(double value) { return ToInt<std::int32_t>(value); }
std::int32_t ToInt32(std::string_view text) { return ToInt32(TextToDouble(text)); }
std::int16_t ToInt16(double value) { return ToInt<std::int16_t>(value); }
std::int16_t ToInt16(std::string_view text) { return ToInt16(TextToDouble(text)); }

double ScaleCoordinate(double value) {
  // Two roundings, in this order: the product, then the quotient.
  const double product = value * kScaleFactor;
  const double result = product / kScaleDivisor;
  if (!std::isfinite(result)) ThrowOverflow(FormatScriptNumber(value) + " after scaling");
  return result;
}

double ScaleCoordinate(std::string_view text) { return ScaleCoordinate(TextToDouble(text)); }
double ScaleCoordinate(const std::string& text) { return ScaleCoordinate(std::string_view(text)); }
double ScaleCoordinate(const char* text) { return ScaleCoordinate(std::string_view(text)); }
double ScaleCoordinate(std::int32_t value) { return ScaleCoordinate(static_cast<double>(value)); }
double ScaleCoordinate(const std::optional<std::string>& value) {
  return value ? ScaleCoordinate(std::string_view(*value)) : ScaleCoordinate(0.0);
}

std::string FormatScriptNumber(double value) {
  if (value == 0) return "0";
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");

  // d.dddddddddddddde[+-]xx: 15 significant digits, correctly rounded.
  std::array<char, 40> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::scientific, 14);
  const std::string_view sci(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const bool negative = sci[0] == '-';
  const std::string_view body = sci.substr(negative ? 1 : 0);
  const std::size_t e = body.find('e');
  std::string digits;
  digits += body[0];
  digits.append(body.substr(2, e - 2));
  int exponent = 0;
  std::from_chars(body.data() + e + (body[e + 1] == '+' ? 2 : 1), body.data() + body.size(),
                  exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string text = negative ? "-" : "";
  if (exponent >= -3 && exponent < 15) {
    if (exponent < 0) {
      text += "0.";
      text.append(static_cast<std::size_t>(-exponent - 1), '0');
      text += digits;
    } else {
      const auto int_digits = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= int_digits) {
        text += digits;
        text.append(int_digits - digits.size(), '0');
      } else {
        text.append(digits, 0, int_digits);
        text += '.';
        text.append(digits, int_digits);
      }
    }
    return text;
  }
  // Outside the positional range: a form the script engine reads as a number.
  text += digits[0];
  if (digits.size() > 1) {
    text += '.';
    text.append(digits, 1);
  }
  text += 'e';
  text += std::to_string(exponent);
  return text;
}

}  // namespace quarvel
