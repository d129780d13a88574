// The shared rules of the level script: quoting, numbers read from the
// Homeworld files, the unit conversion and the number-to-text rule.
#ifndef QUARVEL_CONVERSION_SCRIPT_TEXT_H_
#define QUARVEL_CONVERSION_SCRIPT_TEXT_H_

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarvel {

// Why a text gave no number, or a number no value of the range it must fit.
enum class NumberFault { kNone, kNotANumber, kOutOfRange };

// A number read or converted, or the fault that left none (`value` is then
// 0). The caller knows which field or key it was, so it words the failure.
template <typename T>
struct NumberResult {
  T value{};
  NumberFault fault = NumberFault::kNone;

  bool ok() const { return fault == NumberFault::kNone; }
  friend bool operator==(const NumberResult&, const NumberResult&) = default;
};

// The text between double quotes, with backslash and double quote escaped
// so that no text read from a map can end the script string early, and
// control bytes and NUL written as decimal escapes ("\0", "\027").
std::string QuoteScriptText(std::string_view text);

// Reads blanks, an optional "-", digits with an optional "." and fraction
// digits, blanks; "." whatever the locale. Nothing else is a number, and
// one too large for a double is out of range.
[[nodiscard]] NumberResult<double> TextToDouble(std::string_view text);

// Round half to even, then range-check.
[[nodiscard]] NumberResult<std::int32_t> ToInt32(double value);
[[nodiscard]] NumberResult<std::int16_t> ToInt16(double value);

// Homeworld units to Homeworld 2 units: value * 61.54, then / 100. A value
// too large to scale gives an infinity, which the reader of a map's text
// refuses; a 32-bit position always scales.
double ScaleCoordinate(double value);

// 15 significant digits, positional from 0.001 to below 1e15, no trailing
// zeros; an exponent form outside that range.
std::string FormatScriptNumber(double value);
// FormatScriptNumber(value) appended to `out`, for lines built in place.
void AppendScriptNumber(std::string& out, double value);
template <std::integral Int>
std::string FormatScriptNumber(Int value) {
  return std::to_string(static_cast<long long>(value));
}

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_SCRIPT_TEXT_H_
