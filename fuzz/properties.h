// The properties that the fuzz targets check, shared with the regression
// tests that replay what the fuzzers once found. Each returns an empty text
// when the property holds, else what broke it.
#ifndef QUARVEL_FUZZ_PROPERTIES_H_
#define QUARVEL_FUZZ_PROPERTIES_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarvel::fuzz {

// data[0] is the limit (signed), data[1] % 5 the delimiter's length, then
// the delimiter and the text. Unlimited fields joined give the text back;
// limited ones are the unlimited fields cut as the limit says; an empty
// delimiter is refused.
std::string CheckSplitFieldsProperty(const std::uint8_t* data, std::size_t size);

// The input as a text: read as a number only in the decimal form, then
// formatted and read back within 15 digits, and rounded to 32 and 16 bits
// half to even or refused as out of range. The first 8 bytes as a double:
// formatted and read back within 15 digits.
std::string CheckNumbersProperty(const std::uint8_t* data, std::size_t size);

}  // namespace quarvel::fuzz

#endif  // QUARVEL_FUZZ_PROPERTIES_H_
