// The shared rules of the level script: quoting, numbers read from the
// Homeworld files, the unit conversion and the number-to-text rule.
#ifndef QUARVEL_CONVERSION_SCRIPT_TEXT_H_
#define QUARVEL_CONVERSION_SCRIPT_TEXT_H_

#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quarvel {

// A text that is not a number, or a number outside the range it must fit.
class NumberError : public std::runtime_error {
 public:
  enum class Kind { kTypeMismatch, kOverflow };
  NumberError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The text between double quotes, with backslash and double quote escaped
// so that no text read from a map can end the script string early, and
// control bytes and NUL written as decimal escapes ("\0", "\027").
std::string QuoteScriptText(std::string_view text);

// Reads blanks, an optional "-", digits with an optional "." and fraction
// digits, blanks; "." whatever the locale. Nothing else is a number.
double TextToDouble(std::string_view text);

// Round half to even, then range-check.
std::int32_t ToInt32(double value);
std::int16_t ToInt16(double value);

// Homeworld units to Homeworld 2 units: value * 61.54, then / 100.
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
