#include "conversion/record_fields.h"

#include <charconv>
#include <cmath>
#include <string>

#include "conversion/conversion_error.h"
#include "conversion/script_text.h"

namespace quarvel {
namespace {

std::string FieldName(std::size_t index) { return "field " + std::to_string(index); }

// The one place where a number that the text of `what` did not give becomes
// the pass's failure.
[[noreturn]] void FailNumber(std::string_view what, std::string_view text, const LineContext& where,
                             NumberFault fault) {
  Fail(where.file, where.line,
       std::string(what) +
           (fault == NumberFault::kOutOfRange ? " is out of range: \"" : " is not a number: \"") +
           std::string(text) + "\"");
}

template <typename T>
T Checked(std::string_view what, std::string_view text, const LineContext& where,
          const NumberResult<T>& number) {
  // FailNumber does not return, so `value` is read only from a good result.
  if (!number.ok()) FailNumber(what, text, where, number.fault);
  return number.value;
}

}  // namespace

// Fields count from 0, so the line's fields are named by their numbers:
// "8 fields" beside "field 8 is missing" would read as a contradiction.
std::string FieldsOfTheLine(std::size_t count) {
  if (count == 0) return "no fields";
  if (count == 1) return "field 0 only";
  return "fields 0 to " + std::to_string(count - 1);
}

std::string_view FieldAt(const Fields& fields, std::size_t index, const LineContext& where) {
  if (index >= fields.size()) {
    Fail(where.file, where.line,
         FieldName(index) + " is missing (the line has " + FieldsOfTheLine(fields.size()) + ")");
  }
  return fields[index];
}

double ReadNumber(std::string_view text, std::string_view what, const LineContext& where) {
  return Checked(what, text, where, TextToDouble(text));
}

std::int32_t FieldInt32(const Fields& fields, std::size_t index, const LineContext& where) {
  const std::string_view text = FieldAt(fields, index, where);
  const std::string name = FieldName(index);
  // Two checks with the same name and text: "3000000000" passes ReadNumber as a number, then fails
  // ToInt32 as out of range.
  return Checked(name, text, where, ToInt32(ReadNumber(text, name, where)));
}

std::int32_t FieldInt32(const Fields& fields, std::size_t index, const FieldBase& base,
                        const LineContext& where) {
  // With nothing to add, the plain form gives the same value and a message without a needless
  // "plus".
  if (base.value == 0) return FieldInt32(fields, index, where);
  const std::string_view text = FieldAt(fields, index, where);
  // The sum is rounded, not the field: base 3 and "0.5" make 3.5, which rounds to 4, while
  // rounding the field first would give 3. Adding in double also keeps the sum from wrapping, so
  // 2147483000 plus "1000" arrives as 2147484000 and is refused.
  const double sum = static_cast<double>(base.value) + ReadNumber(text, FieldName(index), where);
  const NumberResult<std::int32_t> result = ToInt32(sum);
  if (!result.ok()) {
    Fail(where.file, where.line,
         FieldName(index) + " plus " + std::string(base.what) + " is out of range: \"" +
             std::string(text) + "\" + " + FormatScriptNumber(base.value) + " = " +
             FormatScriptNumber(sum));
  }
  return result.value;
}

std::int32_t FieldWholeNumber(const Fields& fields, std::size_t index, const LineContext& where) {
  const std::string_view text = FieldAt(fields, index, where);
  const bool negative = text.starts_with('-');
  const std::string_view digits = text.substr(negative || text.starts_with('+') ? 1 : 0);
  const bool whole =
      !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (!whole) {
    Fail(where.file, where.line,
         FieldName(index) + " is not a whole number: \"" + std::string(text) + "\"");
  }
  std::int64_t value = 0;
  const std::from_chars_result read =
      std::from_chars(digits.data(), digits.data() + digits.size(), value);
  const NumberResult<std::int32_t> result =
      read.ec == std::errc() ? ToInt32(static_cast<double>(negative ? -value : value))
                             : NumberResult<std::int32_t>{0, NumberFault::kOutOfRange};
  return Checked(FieldName(index), text, where, result);
}

double ScaledNumber(std::string_view text, std::string_view what, const LineContext& where) {
  const double scaled = ScaleCoordinate(ReadNumber(text, what, where));
  // A number that was finite as read can still overflow once scaled.
  if (!std::isfinite(scaled)) FailNumber(what, text, where, NumberFault::kOutOfRange);
  return scaled;
}

}  // namespace quarvel
