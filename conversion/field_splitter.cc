/*
 * Cuts text into views that point into the caller's characters, so the text must outlive the
 * fields. An exact one-character delimiter without a limit takes a memchr scan; everything else
 * goes through a general loop over Find, which also handles case-blind matching and the limit.
 */
#include "conversion/field_splitter.h"

#include <algorithm>
#include <cstring>

#include "conversion/ascii.h"

namespace quarvel {
namespace {

std::size_t Find(std::string_view text, std::string_view delimiter, std::size_t from,
                 CompareMode compare) {
  if (compare == CompareMode::kBinary) return text.find(delimiter, from);
  // Starting the search past the end would be undefined, whereas find above returns npos for it.
  if (from > text.size()) return std::string_view::npos;
  auto equal = [](char a, char b) { return AsciiLower(a) == AsciiLower(b); };
  auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                        delimiter.begin(), delimiter.end(), equal);
  return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

// The records' own case, one exact character and no limit: memchr finds it
// faster than a substring search.
void SplitAtCharacter(std::string_view text, char delimiter,
                      std::vector<std::string_view>& fields) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (const void* m =
             p == end ? nullptr : std::memchr(p, delimiter, static_cast<std::size_t>(end - p))) {
    const char* match = static_cast<const char*>(m);
    fields.emplace_back(p, static_cast<std::size_t>(match - p));
    p = match + 1;
  }
  // Added even when nothing is left: "a,b," gives "a", "b" and an empty field, and empty text
  // gives one empty field.
  fields.emplace_back(p, static_cast<std::size_t>(end - p));
}

}  // namespace

void SplitFields(std::string_view text, std::vector<std::string_view>& fields,
                 std::string_view delimiter, std::int32_t limit, CompareMode compare) {
  fields.clear();
  if (delimiter.size() == 1 && limit < 0 && compare == CompareMode::kBinary) {
    SplitAtCharacter(text, delimiter[0], fields);
    return;
  }
  std::size_t p = 0;
  std::int64_t i = 0;
  for (;;) {
    // An empty delimiter would match everywhere without moving on.
    const std::size_t m = text.empty() || delimiter.empty() ? std::string_view::npos
                                                            : Find(text, delimiter, p, compare);
    if (m == std::string_view::npos) break;
    fields.push_back(text.substr(p, m - p));
    // With limit 1, "a,b,c" stops here after "a" and "b"; a negative limit never equals the count.
    if (i == limit) return;
    ++i;
    p = m + delimiter.size();
  }
  // The remainder is dropped once exactly `limit` delimiters were found: with limit 1, "a,b" gives
  // only "a".
  if (i == limit) return;
  fields.push_back(p < text.size() ? text.substr(p) : std::string_view());
}

}  // namespace quarvel
