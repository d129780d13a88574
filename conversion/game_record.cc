#include "conversion/game_record.h"

#include <cstdint>
#include <limits>

#include "conversion/conversion_error.h"

namespace quarvel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// What the C library's scanf skips between fields.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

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
// of their positions (with `split`), else whole. True when it was split.
bool AddWord(std::string_view word, RecordLayout layout, bool split, Fields& fields) {
  const std::size_t first = fields.size();
  if (split && first < layout.size() && layout[first] == 'n' && !IsNumber(word)) {
    std::size_t pieces = 0;
    std::string_view rest = word;
    bool numbers = true;
    while (!rest.empty()) {
      const std::size_t length = NumberPrefix(rest);
      const std::size_t position = first + pieces;
      if (length == 0 || position >= layout.size() || layout[position] != 'n') {
        numbers = false;
        break;
      }
      rest.remove_prefix(length);
      ++pieces;
    }
    if (numbers) {
      rest = word;
      while (!rest.empty()) {
        const std::size_t length = NumberPrefix(rest);
        fields.push_back(rest.substr(0, length));
        rest.remove_prefix(length);
      }
      return true;
    }
  }
  fields.push_back(word);
  return false;
}

// The words of `value` into `fields`; true when a word was split.
bool AddWords(std::string_view value, RecordLayout layout, bool split, const LineContext& where,
              Fields& fields) {
  fields.clear();
  bool was_split = false;
  std::size_t at = 0;
  while (true) {
    while (at < value.size() && IsSpace(value[at])) ++at;
    if (at == value.size()) break;
    std::size_t end = at;
    while (end < value.size() && !IsSpace(value[end])) ++end;
    was_split |= AddWord(value.substr(at, end - at), layout, split, fields);
    if (fields.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
      Fail(where.file, where.line, "the line has more than 32767 fields");
    }
    at = end;
  }
  return was_split;
}

// Whether a number stands where the layout reads a word: the record was
// misread, and the game would read nonsense from it too.
bool NumberForWord(const Fields& fields, RecordLayout layout) {
  for (std::size_t i = 0; i < fields.size() && i < layout.size(); ++i) {
    if (layout[i] == 'w' && IsNumber(fields[i])) return true;
  }
  return false;
}

}  // namespace

bool ReadGameRecord(std::string_view line, std::string_view key, RecordLayout layout,
                    const LineContext& where, std::string& scratch, Fields& fields) {
  const std::optional<KeyAndValue> parsed = ParseLine(line);
  if (!parsed || parsed->key != key) return false;
  // The game turns commas into blanks and unknown values, "?", into 0
  // before it reads the value.
  scratch.assign(parsed->value);
  for (char& c : scratch) {
    if (c == ',') c = ' ';
    if (c == '?') c = '0';
  }
  // Numbers written together are read apart only where that gives the
  // record its shape; otherwise the word stays whole, and its reader says
  // that it is no number.
  if (AddWords(scratch, layout, true, where, fields) && NumberForWord(fields, layout)) {
    AddWords(scratch, layout, false, where, fields);
  }
  return true;
}

std::optional<std::string_view> GameValue(std::string_view line, std::string_view key) {
  const std::optional<KeyAndValue> parsed = ParseLine(line);
  if (!parsed || parsed->key != key || parsed->value.empty()) return std::nullopt;
  return parsed->value;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

}  // namespace quarvel
