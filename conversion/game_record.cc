#include "conversion/game_record.h"

#include <array>
#include <cstdint>
#include <limits>

#include "conversion/ascii.h"
#include "conversion/conversion_error.h"

namespace quarvel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct KeyAndValue {
  std::string_view key;
  std::string_view value;
};

// The game's line parser: a line that begins with a bracket is a section
// name, ";" and "//" start comments, and the first word is the key.
std::optional<KeyAndValue> ParseLine(std::string_view line) {
  if (line.empty() || line[0] == '[' || line[0] == ']') return std::nullopt;
  line = line.substr(0, line.find(';'));
  line = line.substr(0, line.find("//"));
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  std::size_t begin = 0;
  while (begin < line.size() && IsBlank(line[begin])) ++begin;
  if (begin == line.size()) return std::nullopt;
  std::size_t end = begin;
  while (end < line.size() && !IsBlank(line[end]) && line[end] != '=' && line[end] != ',') ++end;
  std::size_t value = end;
  // A comma after the key is a blank to the value's reader; the blank,
  // tab or "=" that ends the key is not part of the value.
  if (value < line.size() && line[value] != ',') ++value;
  while (value < line.size() && IsBlank(line[value])) ++value;
  return KeyAndValue{line.substr(begin, end - begin), line.substr(value)};
}

// The length of the number that the game's "%f" reads at the start of
// `word`: an optional sign, digits, a point and digits, or 0 for none.
std::size_t NumberPrefix(std::string_view word) {
  std::size_t at = 0;
  if (at < word.size() && (word[at] == '-' || word[at] == '+')) ++at;
  std::size_t digits = 0;
  while (at < word.size() && IsDigit(word[at])) ++at, ++digits;
  if (at < word.size() && word[at] == '.') {
    ++at;
    while (at < word.size() && IsDigit(word[at])) ++at, ++digits;
  }
  return digits == 0 ? 0 : at;
}

bool IsNumber(std::string_view word) { return NumberPrefix(word) == word.size(); }

// Adds `word` at the next position: as the numbers it holds when it is
// several numbers written together and the layout reads a number at each
// of their positions, else whole. True when it was split.
bool AddSplitWord(std::string_view word, RecordLayout layout, Fields& fields) {
  const std::size_t first = fields.size();
  std::size_t pieces = 0;
  for (std::string_view rest = word; !rest.empty(); ++pieces) {
    const std::size_t length = NumberPrefix(rest);
    const std::size_t position = first + pieces;
    if (length == 0 || position >= layout.size() || layout[position] != 'n') {
      fields.push_back(word);
      return false;
    }
    rest.remove_prefix(length);
  }
  if (pieces == 1) {
    fields.push_back(word);
    return false;
  }
  for (std::string_view rest = word; !rest.empty();) {
    const std::size_t length = NumberPrefix(rest);
    fields.push_back(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  return true;
}

// Each byte's part in a value: what separates words (the C library's
// white space and, as the game makes them blanks, commas), "?", and what
// only a word of several numbers holds past its start (a sign, a point).
enum : std::uint8_t { kOther, kSeparator, kUnknown, kSign, kPoint };
constexpr std::array<std::uint8_t, 256> kClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (char c : {' ', '\t', '\n', '\v', '\f', '\r', ','}) {
    classes[static_cast<unsigned char>(c)] = kSeparator;
  }
  classes['?'] = kUnknown;
  classes['-'] = kSign;
  classes['+'] = kSign;
  classes['.'] = kPoint;
  return classes;
}();

// The words of `value` into `fields`, each "?" made "0" in place; with
// `split`, the position of the first word that was split, if any.
std::optional<std::size_t> AddWords(std::string& value, RecordLayout layout, bool split,
                                    const LineContext& where, Fields& fields) {
  fields.clear();
  std::optional<std::size_t> first_split;
  char* const data = value.data();
  const std::size_t size = value.size();
  std::size_t at = 0;
  while (true) {
    while (at < size && kClasses[static_cast<unsigned char>(data[at])] == kSeparator) ++at;
    if (at == size) break;
    const std::size_t begin = at;
    int points = 0;
    bool inner_sign = false;
    for (; at < size; ++at) {
      const std::uint8_t kind = kClasses[static_cast<unsigned char>(data[at])];
      if (kind == kOther) continue;
      if (kind == kSeparator) break;
      if (kind == kUnknown) data[at] = '0';
      points += kind == kPoint;
      inner_sign |= kind == kSign && at > begin;
    }
    const std::string_view word(data + begin, at - begin);
    const std::size_t position = fields.size();
    // Only a word with a sign past its start or two points can hold two
    // numbers.
    if (split && (inner_sign || points > 1) && position < layout.size() &&
        layout[position] == 'n') {
      if (AddSplitWord(word, layout, fields) && !first_split) first_split = position;
    } else {
      fields.push_back(word);
    }
    if (fields.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
      Fail(where.file, where.line, "the line has more than 32767 fields");
    }
  }
  return first_split;
}

// Whether a number stands where the layout reads a word, from the first
// word that was split on: the split misread the record, and the game would
// read nonsense from it too. A word before it is where it was written, so
// a "?" race (read as 0) before a split is no sign of one.
bool NumberForWord(const Fields& fields, std::size_t first_split, RecordLayout layout) {
  for (std::size_t i = first_split; i < fields.size() && i < layout.size(); ++i) {
    if (layout[i] == 'w' && IsNumber(fields[i])) return true;
  }
  return false;
}

}  // namespace

bool ReadGameRecord(std::string_view line, std::string_view key, RecordLayout layout,
                    const LineContext& where, std::string& scratch, Fields& fields,
                    LeadingUnknown leading) {
  const std::optional<KeyAndValue> parsed = ParseLine(line);
  if (!parsed || parsed->key != key) return false;
  std::string_view value = parsed->value;
  if (leading == LeadingUnknown::kDropped && value.starts_with('?')) value.remove_prefix(1);
  // The game turns commas into blanks and unknown values, "?", into 0
  // before it reads the value.
  scratch.assign(value);
  // Numbers written together are read apart only where that gives the
  // record its shape; otherwise the word stays whole, and its reader says
  // that it is no number.
  const std::optional<std::size_t> first_split = AddWords(scratch, layout, true, where, fields);
  if (first_split && NumberForWord(fields, *first_split, layout)) {
    static_cast<void>(AddWords(scratch, layout, false, where, fields));
  }
  return true;
}

bool IsGameNumbers(std::string_view word) {
  if (word.empty()) return false;
  for (std::string_view rest = word; !rest.empty();) {
    const std::size_t length = NumberPrefix(rest);
    if (length == 0) return false;
    rest.remove_prefix(length);
  }
  return true;
}

std::optional<std::string_view> GameValue(std::string_view line, std::string_view key) {
  const std::optional<KeyAndValue> parsed = ParseLine(line);
  if (!parsed || parsed->key != key || parsed->value.empty()) return std::nullopt;
  return parsed->value;
}

std::size_t GameNumberLength(std::string_view word) {
  std::size_t length = NumberPrefix(word);
  // "%f" takes an exponent too, which no number of ours is written with.
  if (length > 0 && length < word.size() && (word[length] == 'e' || word[length] == 'E')) {
    std::size_t at = length + 1;
    if (at < word.size() && (word[at] == '-' || word[at] == '+')) ++at;
    const std::size_t digits = at;
    while (at < word.size() && IsDigit(word[at])) ++at;
    if (at > digits) length = at;
  }
  return length;
}

bool StartsWithGameNumber(std::string_view word) { return NumberPrefix(word) > 0; }

bool SameName(std::string_view a, std::string_view b) { return EqualIgnoringAsciiCase(a, b); }

}  // namespace quarvel
