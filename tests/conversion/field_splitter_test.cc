#include "conversion/field_splitter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quarvel {
namespace {

using Fields = std::vector<std::string>;

struct SplitCase {
  std::string text;
  std::string delimiter;
  std::int32_t limit;
  Fields expected;
};

class SplitFieldsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFieldsTest, Splits) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(SplitFields(c.text, c.delimiter, c.limit), c.expected)
      << "text \"" << c.text << "\" delimiter \"" << c.delimiter << "\" limit " << c.limit;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitFieldsTest,
    ::testing::Values(
        SplitCase{"a,b,c", ",", -1, {"a", "b", "c"}}, SplitCase{"", ",", -1, {""}},
        SplitCase{"abc", ",", -1, {"abc"}}, SplitCase{"a,,b", ",", -1, {"a", "", "b"}},
        SplitCase{"a,", ",", -1, {"a", ""}}, SplitCase{",a", ",", -1, {"", "a"}},
        SplitCase{",", ",", -1, {"", ""}}, SplitCase{",,", ",", -1, {"", "", ""}},
        SplitCase{" a , b ", ",", -1, {" a ", " b "}},
        SplitCase{"a, b, c", ", ", -1, {"a", "b", "c"}}, SplitCase{"a,,,b", ",,", -1, {"a", ",b"}},
        SplitCase{"a b  c", " ", -1, {"a", "b", "", "c"}}, SplitCase{"a,b,c", ",", 0, {"a"}},
        SplitCase{"abc", ",", 0, {}}, SplitCase{"a,b,c", ",", 1, {"a", "b"}},
        SplitCase{"a,b", ",", 1, {"a"}}, SplitCase{"abc", ",", 1, {"abc"}},
        SplitCase{"a,b", ",", 2, {"a", "b"}}, SplitCase{"a,b,c", ",", -2, {"a", "b", "c"}}));

TEST(SplitFields, DefaultDelimiterIsABlank) {
  EXPECT_EQ(SplitFields("a b  c"), (Fields{"a", "b", "", "c"}));
}

TEST(SplitFields, TextCompareIgnoresAsciiCase) {
  EXPECT_EQ(SplitFields("aXbxc", "x", -1, CompareMode::kText), (Fields{"a", "b", "c"}));
  EXPECT_EQ(SplitFields("aXbxc", "x", -1, CompareMode::kBinary), (Fields{"aXb", "c"}));
}

TEST(SplitFields, RejectsEmptyAndOverlongDelimiters) {
  EXPECT_THROW(SplitFields("a,b", ""), std::invalid_argument);
  EXPECT_THROW(SplitFields("a,b", std::string(32768, ',')), std::overflow_error);
  EXPECT_EQ(SplitFields("a", std::string(32767, ',')), (Fields{"a"}));
}

}  // namespace
}  // namespace quarvel
