#include "conversion/dist_file.h"

#include <optional>
#include <string>

namespace quarvel {
namespace {

constexpr std::array<std::string_view, kDistEntries> kEntryNames = {
    "Asteroid0",  "Asteroid1",  "Asteroid2",  "Asteroid3", "Asteroid4", "DustCloud0",
    "DustCloud1", "DustCloud2", "DustCloud3", "GasCloud0", "GasCloud1"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The C library's white space, which sscanf skips before a number.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct NameAndValue {
  std::string_view name;
  std::string_view value;
};

// statscript.c's parseLine, step for step: unlike the level file's records
// a comma does not end the name here, and a name alone has the empty value.
std::optional<NameAndValue> ParseLine(std::string_view line) {
  if (line.empty() || line[0] == '[' || line[0] == ']') return std::nullopt;
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  line = line.substr(0, line.find(';'));
  line = line.substr(0, line.find("//"));
  std::size_t begin = 0;
  while (begin < line.size() && IsBlank(line[begin])) ++begin;
  if (begin == line.size()) return std::nullopt;
  std::size_t end = begin;
  while (end < line.size() && !IsBlank(line[end]) && line[end] != '=') ++end;
  std::size_t value = end;
  if (value < line.size()) {
    ++value;  // the one blank, tab or "=" that ends the name
    while (value < line.size() && IsBlank(line[value])) ++value;
  }
  std::string_view text = line.substr(value);
  // StripTrailingSpaces, which leaves the value's first character alone.
  while (text.size() > 1 && (IsBlank(text.back()) || text.back() == '\n' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return NameAndValue{line.substr(begin, end - begin), text};
}

// sscanf's "%d" at `at` of `text`: white space, a sign, digits; nothing when
// no digit follows. Digits past 32 bits wrap, as the value ends up in 16.
std::optional<std::int32_t> ScanInt(std::string_view text, std::size_t& at) {
  while (at < text.size() && IsSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  const std::size_t digits = at;
  std::uint32_t value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = value * 10U + static_cast<std::uint32_t>(text[at++] - '0');
  }
  if (at == digits) return std::nullopt;
  if (negative) value = 0U - value;
  return static_cast<std::int32_t>(value);
}

// scriptSetUword2CB: commas are blanks and "?" is 0 first; both numbers
// start at -1, the second copies the first while it is -1, and each is cut
// to 16 bits.
DistWeights ReadWeights(std::string_view value) {
  std::string text(value);
  for (char& c : text) {
    if (c == ',') c = ' ';
    if (c == '?') c = '0';
  }
  std::int32_t first = -1;
  std::int32_t second = -1;
  std::size_t at = 0;
  if (const auto number = ScanInt(text, at)) {
    first = *number;
    if (const auto next = ScanInt(text, at)) second = *next;
  }
  if (second == -1) second = first;
  return {static_cast<std::uint16_t>(static_cast<std::uint32_t>(first) & 0xFFFFU),
          static_cast<std::uint16_t>(static_cast<std::uint32_t>(second) & 0xFFFFU)};
}

}  // namespace

DistFile ReadDistFile(LineReader& file) {
  DistFile dist;
  std::string line;
  while (file.ReadInputLine(line)) {
    const std::optional<NameAndValue> parsed = ParseLine(line);
    if (!parsed) continue;
    for (std::size_t k = 0; k < kDistEntries; ++k) {
      if (parsed->name == kEntryNames[k]) dist.weights[k] = ReadWeights(parsed->value);
    }
  }
  return dist;
}

std::span<const DistWeights> WeightsOf(const DistFile& file, VolumeType type) {
  const std::span<const DistWeights> all(file.weights);
  switch (type) {
    case VolumeType::kAsteroid:
      return all.subspan(0, 5);
    case VolumeType::kDustCloud:
      return all.subspan(5, 4);
    case VolumeType::kGasCloud:
      return all.subspan(9, 2);
  }
  return {};
}

}  // namespace quarvel
