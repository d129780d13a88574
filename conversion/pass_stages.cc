/*
 * Turns the fields of a record and the level file's values into text and numbers, or into failures
 * that name the line and quote the text at fault. SplitRecord fills Fields with views, so the line
 * they came from must stay unchanged while FieldAt and FieldNumber read them by zero-based index.
 */
#include "conversion/pass_stages.h"

#include <limits>

#include "conversion/conversion_error.h"
#include "conversion/field_splitter.h"
#include "conversion/script_text.h"

namespace quarvel {

std::string_view FieldAt(const Fields& fields, std::size_t index, const LineContext& where) {
  if (index >= fields.size()) {
    Fail(where.file, where.line,
         "field " + std::to_string(index) + " is missing (the line has " +
             std::to_string(fields.size()) + (fields.size() == 1 ? " field)" : " fields)"));
  }
  return fields[index];
}

void FailNumber(const LineContext& where, const std::string& what, std::string_view text,
                bool overflow) {
  Fail(where.file, where.line,
       what + (overflow ? " is out of range: \"" : " is not a number: \"") + std::string(text) +
           "\"");
}

double FieldNumber(const Fields& fields, std::size_t index, const LineContext& where) {
  const std::string_view text = FieldAt(fields, index, where);
  try {
    return TextToDouble(text);
  } catch (const NumberError& e) {
    FailNumber(where, "field " + std::to_string(index), text,
               e.kind() == NumberError::Kind::kOverflow);
  }
}

std::string ScaledLevelValue(const std::optional<std::string>& value, const char* key,
                             const ValueOrigin& origin) {
  try {
    // An absent value goes to ScaledText as it is; the empty text below serves the message alone.
    return ScaledText(value);
  } catch (const NumberError& e) {
    FailNumber(LineContext{origin.file, origin.line}, key, value.value_or(""),
               e.kind() == NumberError::Kind::kOverflow);
  }
}

void SplitRecord(std::string_view line, const LineContext& where, Fields& fields) {
  SplitFieldViews(line, ",", fields);
  // 32767 fields pass and 32768 fail. The count is known only after the split, so `fields` is
  // already filled when this fails.
  if (fields.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
    Fail(where.file, where.line, "the line has more than 32767 fields");
  }
}

}  // namespace quarvel
