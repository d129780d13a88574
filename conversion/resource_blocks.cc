#include "conversion/resource_blocks.h"

#include <cstring>
#include <string_view>

#include "conversion/line_io.h"
#include "conversion/record_fields.h"
#include "conversion/ship_records.h"

namespace quarvel {
namespace {

constexpr std::size_t kReadSize = 1 << 16;

// An asteroid's type digit until the pass, in file order, draws it.
constexpr char kUndrawnType = '0';

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Where the block may end: after the first line end at or past `from`
// whose length is known (a CR is known only once the byte after it is).
std::optional<std::size_t> CutAfter(std::string_view data, std::size_t from) {
  const char* const stop = data.data() + data.size();
  for (const char* p = data.data() + from; p < stop;) {
    const char* end = FindLineEnd(p, stop);
    if (end == stop) return std::nullopt;
    if (*end == '\n') return static_cast<std::size_t>(end - data.data()) + 1;
    if (end + 1 == stop) return std::nullopt;
    return static_cast<std::size_t>(end - data.data()) + (end[1] == '\n' ? 2 : 1);
  }
  return std::nullopt;
}

// Just past the last line end in `data` (a CR at its very end counts), or 0.
std::size_t AfterLastLineEnd(std::string_view data) {
  for (std::size_t k = data.size(); k > 0; --k) {
    if (IsLineEnd(data[k - 1])) return k;
  }
  return 0;
}

bool Needs(const std::optional<std::string>& field) { return !field.has_value(); }

// Whether the block has given every field that a line of `kind` takes.
bool HasAllFields(ResourceKind kind, const ResourceCarry& carry) {
  if (Needs(carry.x) || Needs(carry.y) || Needs(carry.z)) return false;
  if (kind == ResourceKind::kAsteroid) return !Needs(carry.asteroid_size);
  return !Needs(carry.cloud_size_a) && !Needs(carry.cloud_size_b);
}

}  // namespace

BlockCutter::BlockCutter(LineReader& file, std::size_t block_size)
    : file_(file), block_size_(block_size == 0 ? 1 : block_size) {}

bool BlockCutter::Next(BlockInput& input) {
  std::string& data = input.lines;
  data.clear();
  input.fault_after.reset();
  if (done_) return false;
  data.swap(tail_);
  std::size_t searched = 0;  // no cut can end before block_size_ bytes
  for (;;) {
    if (data.size() >= block_size_) {
      if (const auto cut = CutAfter(data, std::max(searched, block_size_ - 1))) {
        tail_.assign(data, *cut);
        data.resize(*cut);
        return true;
      }
      searched = data.empty() ? 0 : data.size() - 1;  // a CR at the end is looked at again
    }
    if (at_end_) {
      done_ = true;
      return !data.empty();
    }
    const std::size_t old_size = data.size();
    data.resize(old_size + kReadSize);
    std::error_code ec;
    const std::size_t got = file_.ReadBytes(data.data() + old_size, kReadSize, ec);
    data.resize(old_size + got);
    if (ec) {
      // The lines read whole stay; the error stands at the line it broke.
      data.resize(AfterLastLineEnd(data));
      input.fault_after = ConversionError{file_.path(), 0, "cannot read the file: " + ec.message()};
      done_ = true;
      return true;
    }
    if (got == 0) at_end_ = true;
    if (data.size() > kMaxLineLength) {
      const std::size_t last_end = AfterLastLineEnd(
          std::string_view(data).substr(data.size() - std::min(data.size(), kMaxLineLength + 1)));
      if (last_end == 0) {
        // No line end in the last kMaxLineLength + 1 bytes: a line too long.
        data.resize(AfterLastLineEnd(data));
        input.fault_after = ConversionError{file_.path(), 0, LineTooLongReason()};
        done_ = true;
        return true;
      }
    }
  }
}

void WorkOnBlock(const BlockInput& input, BlockResult& result, const std::filesystem::path& file,
                 const SphereFrame& frame) {
  result.text.clear();
  result.records.clear();
  result.pending.clear();
  result.carry = ResourceCarry{};
  result.lines = 0;
  result.failure.reset();
  Fields fields;
  std::string scratch;
  std::size_t composed = 0;  // the end of the last whole line in `text`
  bool draws = false;        // whether the line being composed has taken its draw
  const char* p = input.lines.data();
  const char* const stop = p + input.lines.size();
  try {
    while (p < stop) {
      const char* end = FindLineEnd(p, stop);
      const std::string_view line(p, static_cast<std::size_t>(end - p));
      p = end;
      if (p < stop) p += (*p == '\r' && p + 1 < stop && p[1] == '\n') ? 2 : 1;
      const int number = ++result.lines;
      if (line.size() > kMaxLineLength) FailLineTooLong(file, number);
      const LineContext where{file, number};
      const std::optional<ResourceKind> kind = ReadResourceLine(line, where, scratch, fields);
      if (!kind) {
        CheckShipLine(line, where, scratch, fields);
        continue;
      }
      TakeResourceFields(*kind, fields, result.carry);
      BlockRecord record{*kind, number};
      if (HasAllFields(*kind, result.carry)) {
        draws = *kind == ResourceKind::kAsteroid;
        record.resource = LevelScript::ComposeResource(
            result.text, ResourceRecord{*kind, where, result.carry, &frame}, kUndrawnType);
        draws = false;
        result.text += "\r\n";
        composed = result.text.size();
        record.end = static_cast<std::uint32_t>(composed);
      } else {
        record.pending = static_cast<std::int32_t>(result.pending.size());
        result.pending.push_back(result.carry);
      }
      result.records.push_back(record);
    }
    if (input.fault_after) result.failure = FaultAfter{*input.fault_after};
  } catch (const ConversionFailure& failure) {
    result.failure = LineFailure{failure.error(), draws};
    result.text.resize(composed);  // nothing of the failed line
  } catch (...) {
    result.failure = UnexpectedFailure{std::current_exception()};
  }
}

void SetAsteroidType(std::string& text, std::size_t line_start, char type) {
  text[line_start + kAsteroidTypeOffset] = type;
}

}  // namespace quarvel
