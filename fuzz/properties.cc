#include "fuzz/properties.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "conversion/field_splitter.h"
#include "conversion/script_text.h"

namespace quarvel::fuzz {
namespace {

// The formatted text read back agrees with `value` to 15 significant digits.
std::string CheckRoundTrip(double value) {
  const std::string text = FormatScriptNumber(value);
  double back = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
  if (result.ptr != text.data() + text.size()) return "not all of " + text + " reads back";
  // Next to the largest double, 15 digits can round past it.
  if (result.ec == std::errc::result_out_of_range && std::abs(value) > 1.7976931348623e308) {
    return "";
  }
  if (result.ec != std::errc()) return text + " does not read back";
  if (value == 0) {
    return back == 0 ? "" : "zero reads back as " + text;
  }
  if (std::abs(value) < std::numeric_limits<double>::min()) return "";  // subnormal: fewer digits
  // Half a unit in the 15th digit, plus the rounding of the read-back.
  if (std::abs(back - value) > std::abs(value) * 5.3e-15) return text + " is not within 15 digits";
  // Positional texts hold no exponent, no blank and no "+".
  if (text.find_first_of(" +") != std::string::npos) return text + " holds a blank or a plus";
  return "";
}

template <typename Int, typename Convert>
std::string CheckInteger(double value, Convert convert, std::string_view text) {
  const double rounded = std::nearbyint(value);  // ties to even, the default mode
  const bool fits = rounded >= static_cast<double>(std::numeric_limits<Int>::min()) &&
                    rounded <= static_cast<double>(std::numeric_limits<Int>::max());
  const auto converted = convert(text);
  if (converted.ok()) {
    if (static_cast<double>(converted.value) != rounded || !fits) return "a wrong integer";
  } else if (fits || converted.fault != NumberFault::kOutOfRange) {
    return "an integer that fits was refused";
  }
  return "";
}

}  // namespace

std::string CheckSplitFieldsProperty(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return "";
  const auto limit = static_cast<std::int8_t>(data[0]);
  const std::size_t delimiter_size = std::min<std::size_t>(data[1] % 5, size - 2);
  const std::string delimiter(reinterpret_cast<const char*>(data) + 2, delimiter_size);
  const std::string text(reinterpret_cast<const char*>(data) + 2 + delimiter_size,
                         size - 2 - delimiter_size);
  std::vector<std::string_view> all;
  if (delimiter.empty()) {
    SplitFields(text, all, delimiter, -1);
    return all == std::vector<std::string_view>{text} ? "" : "an empty delimiter split the text";
  }

  // Unlimited: the fields joined by the delimiter give the text back.
  SplitFields(text, all, delimiter, -1);
  std::string joined(all.at(0));
  for (std::size_t i = 1; i < all.size(); ++i) (joined += delimiter) += all[i];
  if (joined != text) return "the fields joined differ from the text";
  for (const auto& field : all) {
    if (field.find(delimiter) != std::string::npos) return "a field holds the delimiter";
  }
  // A limit no text reaches takes the general way, which must agree with
  // the fast one of the records' own case.
  std::vector<std::string_view> general;
  SplitFields(text, general, delimiter, std::numeric_limits<std::int32_t>::max());
  if (general != all) return "the general split differs from the fast one";

  // Limited: a prefix of the unlimited fields, cut as the limit says.
  std::vector<std::string_view> some;
  SplitFields(text, some, delimiter, limit);
  if (limit >= 0) {
    const auto found = static_cast<std::int64_t>(all.size()) - 1;
    const std::size_t expected = found > limit    ? static_cast<std::size_t>(limit) + 1
                                 : found == limit ? static_cast<std::size_t>(limit)
                                                  : all.size();
    if (some.size() != expected) return "the limit kept the wrong number of fields";
    for (std::size_t i = 0; i < some.size(); ++i) {
      if (some[i] != all[i]) return "a limited field differs";
    }
  } else if (some != all) {
    return "a negative limit is not unlimited";
  }
  return "";
}

std::string CheckNumbersProperty(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const NumberResult<double> number = quarvel::TextToDouble(text);
  const double value = number.value;
  if (number.ok()) {
    if (!std::isfinite(value)) return "a text read as a number that is not finite";
    // The same double as the standard library's correctly rounded reading.
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    double reference = 0;
    const auto read = std::from_chars(text.data() + first, text.data() + last + 1, reference,
                                      std::chars_format::fixed);
    if (read.ec == std::errc() && reference != value) return "the number was read inexactly";
    // Nothing but blanks, "-", digits and one "." makes a number.
    if (text.find_first_not_of(" -.0123456789") != std::string_view::npos) {
      return "a text of other characters read as a number";
    }
    for (const std::string& broken :
         {CheckRoundTrip(value),
          CheckInteger<std::int32_t>(
              value, [](std::string_view t) { return ToInt32(TextToDouble(t).value); }, text),
          CheckInteger<std::int16_t>(
              value, [](std::string_view t) { return ToInt16(TextToDouble(t).value); }, text)}) {
      if (!broken.empty()) return broken;
    }
    // A number too large to scale is refused by its reader.
    if (const double scaled = ScaleCoordinate(value); std::isfinite(scaled)) {
      if (std::string broken = CheckRoundTrip(scaled); !broken.empty()) return broken;
    }
  }
  if (size >= sizeof(double)) {
    double any = 0;
    std::memcpy(&any, data, sizeof any);
    if (std::isfinite(any)) return CheckRoundTrip(any);
  }
  return "";
}

}  // namespace quarvel::fuzz
