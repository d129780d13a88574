#include "conversion/script_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "fast_float/fast_float.h"

namespace quarvel {
namespace {

constexpr double kScaleFactor = 61.54;
// Powers of ten from 1e-3 to 1e22; from 1e0 up they are exact doubles.
constexpr std::array<double, 26> kPowersOfTen = {
    1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
    1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLowestPower = -3;

double PowerOfTen(int exponent) {
  return kPowersOfTen[static_cast<std::size_t>(exponent - kLowestPower)];
}
constexpr double kScaleDivisor = 100;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double diff = value - floor;
  if (diff < 0.5) return floor;
  if (diff > 0.5) return floor + 1;
  return std::fmod(floor, 2) == 0 ? floor : floor + 1;
}

template <typename Int>
NumberResult<Int> ToInt(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= static_cast<double>(std::numeric_limits<Int>::min()) &&
        rounded <= static_cast<double>(std::numeric_limits<Int>::max()))) {
    return {0, NumberFault::kOutOfRange};
  }
  return {static_cast<Int>(rounded)};
}

}  // namespace

std::string QuoteScriptText(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto byte = static_cast<unsigned char>(text[k]);
    if (byte < 0x20 || byte == 0x7F) {
      // A control byte or NUL as a decimal escape: a loader that reads the
      // script as a C string would stop at a raw NUL. Three digits where a
      // digit follows, which would otherwise join the escape.
      const bool digit_next = k + 1 < text.size() && IsDigit(text[k + 1]);
      std::array<char, 4> digits{};
      const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), byte).ptr;
      const auto length = static_cast<std::size_t>(end - digits.data());
      quoted += '\\';
      if (digit_next) quoted.append(3 - length, '0');
      quoted.append(digits.data(), length);
      continue;
    }
    if (byte == '\\' || byte == '"') quoted += '\\';
    quoted += text[k];
  }
  quoted += '"';
  return quoted;
}

NumberResult<double> TextToDouble(std::string_view text) {
  constexpr NumberResult<double> kNotANumber{0, NumberFault::kNotANumber};
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  const std::string_view number = text.substr(begin, end - begin);

  // The reader would take "inf", "nan" and "infinity" as numbers: only a
  // digit or "." may follow the optional "-". Its fixed form already
  // refuses "+", exponents and hexadecimal.
  const std::size_t sign = !number.empty() && number[0] == '-' ? 1 : 0;
  if (number.size() == sign || !(IsDigit(number[sign]) || number[sign] == '.')) {
    return kNotANumber;
  }
  double value = 0;
  const char* const last = number.data() + number.size();
  const auto [ptr, ec] =
      fast_float::from_chars(number.data(), last, value, fast_float::chars_format::fixed);
  if (ec != std::errc() || ptr != last) return kNotANumber;
  // Too large is out of range; too small to hold reads as zero.
  if (!std::isfinite(value)) return {0, NumberFault::kOutOfRange};
  return {value};
}

NumberResult<std::int32_t> ToInt32(double value) { return ToInt<std::int32_t>(value); }
NumberResult<std::int16_t> ToInt16(double value) { return ToInt<std::int16_t>(value); }

double ScaleCoordinate(double value) {
  // Two roundings, in this order: the product, then the quotient.
  const double product = value * kScaleFactor;
  return product / kScaleDivisor;
}

namespace {

// The significant digits and decimal exponent of a number written by
// to_chars in scientific form: "-d.ddde+xx" or "de-xx".
struct Decimal {
  bool negative = false;
  std::array<char, 15> digits{};
  std::size_t count = 0;
  int exponent = 0;
};

Decimal ParseScientific(const char* first, const char* last) {
  Decimal d;
  const char* p = first;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; p < last && *p != 'e'; ++p) {
    if (*p != '.' && d.count < d.digits.size()) d.digits[d.count++] = *p;
  }
  ++p;  // 'e'
  const bool negative_exponent = *p == '-';
  for (++p; p < last; ++p) d.exponent = d.exponent * 10 + (*p - '0');
  if (negative_exponent) d.exponent = -d.exponent;
  return d;
}

// The digits of `value` rounded to 15 significant digits, exactly.
Decimal RoundToFifteen(double value) {
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                    std::chars_format::scientific, 14);
  return ParseScientific(text.data(), result.ptr);
}

// The same digits, the cheap way, when `value` lies from 0.001 up to below
// 1e15 and its rounding is plain to see: `value` times the power of ten
// that brings it to 15 integer digits is off from the exact product by at
// most 0.0625, so unless that product lies near a half, rounding it rounds
// the exact value the same way.
std::optional<Decimal> RoundToFifteenFast(double value) {
  const double magnitude = std::abs(value);
  if (!(magnitude >= PowerOfTen(-3) && magnitude < PowerOfTen(15))) return std::nullopt;
  // The first power above `magnitude`; the one before it is 10^exponent.
  const auto above =
      std::upper_bound(kPowersOfTen.begin(), kPowersOfTen.begin() + (15 - kLowestPower), magnitude);
  const int exponent = static_cast<int>(above - kPowersOfTen.begin()) + kLowestPower - 1;
  const double scaled = magnitude * PowerOfTen(14 - exponent);
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (std::abs(fraction - 0.5) < 0.07) return std::nullopt;
  const auto rounded = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  if (rounded < 100'000'000'000'000ULL || rounded >= 1'000'000'000'000'000ULL) return std::nullopt;
  Decimal d;
  d.negative = value < 0;
  d.count = static_cast<std::size_t>(
      std::to_chars(d.digits.data(), d.digits.data() + d.digits.size(), rounded).ptr -
      d.digits.data());
  d.exponent = exponent;
  return d;
}

}  // namespace

void AppendScriptNumber(std::string& out, double value) {
  if (value == 0) {
    out += '0';
    return;
  }
  if (!std::isfinite(value)) {
    out += std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    return;
  }
  const std::optional<Decimal> fast = RoundToFifteenFast(value);
  Decimal d = fast ? *fast : RoundToFifteen(value);
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  const std::string_view kept(d.digits.data(), d.count);
  if (d.negative) out += '-';
  if (d.exponent >= -3 && d.exponent < 15) {
    if (d.exponent < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
      out += kept;
    } else if (const auto int_digits = static_cast<std::size_t>(d.exponent) + 1;
               d.count <= int_digits) {
      out += kept;
      out.append(int_digits - d.count, '0');
    } else {
      out += kept.substr(0, int_digits);
      out += '.';
      out += kept.substr(int_digits);
    }
    return;
  }
  // Outside the positional range: a form the script engine reads as a number.
  out += kept[0];
  if (d.count > 1) {
    out += '.';
    out += kept.substr(1);
  }
  out += 'e';
  out += std::to_string(d.exponent);
}

std::string FormatScriptNumber(double value) {
  std::string text;
  AppendScriptNumber(text, value);
  return text;
}

}  // namespace quarvel
