/*
 * Checks how SplitFields cuts a text at a delimiter, under a limit and with or without regard to
 * ASCII case. A table covers the ordinary cases through a helper that copies the resulting views
 * into strings. Separate tests take the default delimiter, text comparison, and empty or very long
 * delimiters.
 */
#include "conversion/field_splitter.h"

#include <gtest/gtest.h>

#include <string>

namespace quarvel {
namespace {

using Fields = std::vector<std::string>;

// The fields as texts of their own, to compare.
Fields Split(std::string_view text, std::string_view delimiter, std::int32_t limit = -1,
             CompareMode compare = CompareMode::kBinary) {
  // Views into the caller's text, valid just as long as that text lives, so they are copied into
  // strings before returning.
  std::vector<std::string_view> views;
  SplitFields(text, views, delimiter, limit, compare);
  return Fields(views.begin(), views.end());
}

struct SplitCase {
  std::string text;
  std::string delimiter;
  std::int32_t limit;
  Fields expected;
};

class FieldSplitterTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(FieldSplitterTest, Splits) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(Split(c.text, c.delimiter, c.limit), c.expected)
      << "text \"" << c.text << "\" delimiter \"" << c.delimiter << "\" limit " << c.limit;
}

// A negative limit means no limit. Otherwise up to limit + 1 fields that end in a delimiter are
// taken, and the rest after the last delimiter is added if fewer than limit fields came before it.
// So "a,b" with limit 1 gives "a" and drops "b", with limit 2 it gives both, and "abc" with limit
// 0 gives nothing. Delimiters are matched from the left without overlap: "a,,,b" cut at ",,"
// leaves ",b".
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldSplitterTest,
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

TEST(FieldSplitter, DefaultDelimiterIsABlank) {
  std::vector<std::string_view> views;
  SplitFields("a b  c", views);
  EXPECT_EQ(Fields(views.begin(), views.end()), (Fields{"a", "b", "", "c"}));
}

TEST(FieldSplitter, TextCompareIgnoresAsciiCase) {
  // The capital X also matches the delimiter here, while the fields keep their own spelling.
  EXPECT_EQ(Split("aXbxc", "x", -1, CompareMode::kText), (Fields{"a", "b", "c"}));
  EXPECT_EQ(Split("aXbxc", "x", -1, CompareMode::kBinary), (Fields{"aXb", "c"}));
}

// Every delimiter is taken; an empty one, found nowhere, leaves the text
// whole under the same limit rule as any delimiter the text lacks.
TEST(FieldSplitter, TakesEmptyAndLongDelimiters) {
  for (const CompareMode compare : {CompareMode::kBinary, CompareMode::kText}) {
    EXPECT_EQ(Split("a,b", "", -1, compare), (Fields{"a,b"}));
    EXPECT_EQ(Split("", "", -1, compare), (Fields{""}));
    EXPECT_EQ(Split("a,b", "", 0, compare), (Fields{}));
    EXPECT_EQ(Split("a,b", "", 1, compare), (Fields{"a,b"}));
  }
  // A delimiter longer than the text cannot occur in it, so the text comes back whole.
  EXPECT_EQ(Split("a", std::string(32767, ',')), (Fields{"a"}));
  const std::string wide(32768, ',');
  EXPECT_EQ(Split("a" + wide + "b" + wide, wide), (Fields{"a", "b", ""}));
  // With limit 0 the field before the first delimiter is kept and "b" is dropped, as with a short
  // delimiter.
  EXPECT_EQ(Split("a" + wide + "b", wide, 0), (Fields{"a"}));
}

}  // namespace
}  // namespace quarvel
