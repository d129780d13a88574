// The fields of one record of a map file, and the one way from a field to
// a failure: every helper here fails naming the file, the line, the field
// and why.
#ifndef QUARVEL_CONVERSION_RECORD_FIELDS_H_
#define QUARVEL_CONVERSION_RECORD_FIELDS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "conversion/line_io.h"

namespace quarvel {

// The fields of one record, as views of its line.
using Fields = std::vector<std::string_view>;

// Field `index`, or a failure naming the missing field.
[[nodiscard]] std::string_view FieldAt(const Fields& fields, std::size_t index,
                                       const LineContext& where);

// Field `index`, rounded half to even into 32 bits.
[[nodiscard]] std::int32_t FieldInt32(const Fields& fields, std::size_t index,
                                      const LineContext& where);

// A value that a field is added to, and what it is ("its sphere's
// position"), for the message of a sum out of range.
struct FieldBase {
  std::int32_t value = 0;
  std::string_view what;
};

// `base` plus field `index`, rounded half to even into 32 bits. A sum out of
// range is named as the sum, since the field alone may fit.
[[nodiscard]] std::int32_t FieldInt32(const Fields& fields, std::size_t index,
                                      const FieldBase& base, const LineContext& where);

// Field `index` as the game's "%d" reads a whole field: a sign and digits,
// nothing else, since with anything more the game reads the rest of the
// line from the wrong place. Fails on any other text, and on a value
// beyond 32 bits.
[[nodiscard]] std::int32_t FieldWholeNumber(const Fields& fields, std::size_t index,
                                            const LineContext& where);

// `text`, the value named `what` (a field or a key), read as a number.
[[nodiscard]] double ReadNumber(std::string_view text, std::string_view what,
                                const LineContext& where);

// The same, scaled to Homeworld 2 units.
[[nodiscard]] double ScaledNumber(std::string_view text, std::string_view what,
                                  const LineContext& where);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_RECORD_FIELDS_H_
