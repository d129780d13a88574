// Splits the comma-separated records of Homeworld map files into fields.
#ifndef QUARVEL_CONVERSION_FIELD_SPLITTER_H_
#define QUARVEL_CONVERSION_FIELD_SPLITTER_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace quarvel {

enum class CompareMode : std::int32_t {
  kBinary = 0,  // exact, byte for byte
  kText = 1,    // ignoring ASCII case
};

// Splits `text` at every `delimiter` found, searching left to right and
// resuming behind each whole match, into `fields` as views of `text` (the
// vector is reused, so a hot loop allocates nothing once warm). Fields are
// never trimmed. A negative `limit` gives every field, remainder included;
// a limit L >= 0 keeps at most L + 1 fields (see the tests for the exact
// rule). Any delimiter is taken, of any length: an empty one is found
// nowhere, so the text stays whole, as one field.
void SplitFields(std::string_view text, std::vector<std::string_view>& fields,
                 std::string_view delimiter = " ", std::int32_t limit = -1,
                 CompareMode compare = CompareMode::kBinary);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_FIELD_SPLITTER_H_
