#include "conversion/record_fields.h"

#include <limits>
#include <string>

#include "conversion/conversion_error.h"
#include "conversion/script_text.h"

namespace quarvel {
namespace {

std::string FieldName(std::size_t index) { return "field " + std::to_string(index); }

// The one place where a number that the text of `what` did not give becomes
// the pass's failure.
template <typename Convert>
auto Checked(std::string_view what, std::string_view text, const LineContext& where,
             Convert convert) -> decltype(convert()) {
  try {
    return convert();
  } catch (const NumberError& e) {
    Fail(where.file, where.line,
         std::string(what) +
             (e.kind() == NumberError::Kind::kOverflow ? " is out of range: \""
                                                       : " is not a number: \"") +
             std::string(text) + "\"");
  }
}

}  // namespace

std::string_view FieldAt(const Fields& fields, std::size_t index, const LineContext& where) {
  if (index >= fields.size()) {
    Fail(where.file, where.line,
         FieldName(index) + " is missing (the line has " + std::to_string(fields.size()) +
             (fields.size() == 1 ? " field)" : " fields)"));
  }
  return fields[index];
}

double ReadNumber(std::string_view text, std::string_view what, const LineContext& where) {
  return Checked(what, text, where, [&] { return TextToDouble(text); });
}

std::int32_t FieldInt32(const Fields& fields, std::size_t index, const LineContext& where) {
  const std::string_view text = FieldAt(fields, index, where);
  return Checked(FieldName(index), text, where, [&] { return ToInt32(TextToDouble(text)); });
}

std::int32_t FieldInt32(const Fields& fields, std::size_t index, const FieldBase& base,
                        const LineContext& where) {
  if (base.value == 0) return FieldInt32(fields, index, where);
  const std::string_view text = FieldAt(fields, index, where);
  const double sum = static_cast<double>(base.value) + ReadNumber(text, FieldName(index), where);
  try {
    return ToInt32(sum);
  } catch (const NumberError&) {
    Fail(where.file, where.line,
         FieldName(index) + " plus " + std::string(base.what) + " is out of range: \"" +
             std::string(text) + "\" + " + FormatScriptNumber(base.value) + " = " +
             FormatScriptNumber(sum));
  }
}

std::int16_t FieldInt16(const Fields& fields, std::size_t index, const LineContext& where) {
  const std::string_view text = FieldAt(fields, index, where);
  return Checked(FieldName(index), text, where, [&] { return ToInt16(TextToDouble(text)); });
}

double ScaledNumber(std::string_view text, std::string_view what, const LineContext& where) {
  return Checked(what, text, where, [&] { return ScaleCoordinate(TextToDouble(text)); });
}

}  // namespace quarvel
