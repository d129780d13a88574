#include "conversion/resource_blocks.h"

#include <cstring>
#include <string_view>

#include "conversion/game_record.h"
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

BlockCutter::BlockCutter(LineReader& file, std::size_t block_size, bool count_lines)
    : file_(file), block_size_(block_size == 0 ? 1 : block_size), count_lines_(count_lines) {}

bool BlockCutter::Next(BlockInput& input) {
  if (!Cut(input)) return false;
  if (count_lines_) {
    input.first_line = next_line_;
    next_line_ += CountLines(input.lines);
  }
  return true;
}

bool BlockCutter::Cut(BlockInput& input) {
  std::string& data = input.lines;
  data.clear();
  input.fault_after.reset();
  if (done_) return false;
  // A block that the bytes read already hold is copied out alone, so that
  // blocks much smaller than a read cost no more than large ones; the rest
  // starts the next block, which reads on from there.
  const std::string_view rest = std::string_view(tail_).substr(start_);
  if (rest.size() >= block_size_) {
    if (const auto cut = CutAfter(rest, block_size_ - 1)) {
      data.assign(rest.substr(0, *cut));
      start_ += *cut;
      return true;
    }
  }
  if (start_ == 0) {
    data.swap(tail_);
  } else {
    data.assign(rest);
  }
  tail_.clear();
  start_ = 0;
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

int CountLines(std::string_view text) {
  int lines = 0;
  const char* p = text.data();
  const char* const stop = p + text.size();
  while (p < stop) {
    p = FindLineEnd(p, stop);
    ++lines;
    if (p < stop) p += (*p == '\r' && p + 1 < stop && p[1] == '\n') ? 2 : 1;
  }
  return lines;
}

namespace {

VolumeType VolumeTypeOf(ResourceKind kind, std::string_view type) {
  if (kind == ResourceKind::kAsteroid) return VolumeType::kAsteroid;
  return SameName(type, "GasCloud") ? VolumeType::kGasCloud : VolumeType::kDustCloud;
}

// The head and objects of `fill`, the volume of `record`, into `result`:
// composed here while the block has room for them, else left to the writer.
void ComposeFilled(const VolumeFill& fill, int file_line, const FillSettings& settings,
                   std::uint32_t& filled_in_block, BlockRecord& record, BlockResult& result) {
  record.filled = true;
  record.placed = fill.objects;
  LevelScript::ComposeVolumeHead(result.text, settings.sphere_file, file_line, fill.objects);
  result.ends.push_back(static_cast<std::uint32_t>(result.text.size()));
  record.lines = 1;
  if (fill.objects > kFilledObjectsPerBlock || filled_in_block > kFilledObjectsPerBlock) {
    record.deferred = static_cast<std::int32_t>(result.deferred.size());
    result.deferred.push_back(fill);
    return;
  }
  const std::size_t ends_before = result.ends.size();
  const std::size_t heard_before = result.heard.size();
  ComposeVolumeObjects(fill, 0, fill.objects, result.text, result.ends,
                       settings.keep_objects ? &result.heard : nullptr);
  record.lines += static_cast<std::uint32_t>(result.ends.size() - ends_before);
  record.heard = static_cast<std::uint32_t>(result.heard.size() - heard_before);
  filled_in_block += fill.objects;
}

// The volume of the resource line `fields`, its record and what it
// composes into `result`; false for a line of the Nebula layout, which is
// no volume.
bool FillLine(ResourceKind kind, const Fields& fields, const LineContext& where, int file_line,
              std::string_view line, const SphereFrame& frame, const FillSettings& settings,
              std::uint32_t& filled_in_block, BlockResult& result) {
  const std::optional<VolumeFill> volume = PrepareVolumeFill(
      VolumeTypeOf(kind, fields[0]), fields, where, file_line, line, frame, settings);
  if (!volume) return false;
  TakeResourceFields(kind, fields, result.carry);
  BlockRecord record{kind, where.line};
  ComposeFilled(*volume, file_line, settings, filled_in_block, record, result);
  result.records.push_back(record);
  return true;
}

}  // namespace

void WorkOnBlock(const BlockInput& input, BlockResult& result, const std::filesystem::path& file,
                 const SphereFrame& frame, const FillSettings* fill, bool derelicts) {
  result.text.clear();
  result.ends.clear();
  result.heard.clear();
  result.deferred.clear();
  result.derelicts.clear();
  result.records.clear();
  result.pending.clear();
  result.carry = ResourceCarry{};
  result.lines = 0;
  result.failure.reset();
  Fields fields;
  std::string scratch;
  std::size_t composed = 0;  // the end of the last whole line in `text`
  bool draws = false;        // whether the line being composed has taken its draw
  std::uint32_t filled_in_block = 0;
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
      std::optional<ResourceKind> kind = ReadResourceLine(line, where, scratch, fields);
      if (!kind) {
        if (derelicts) {
          if (const std::optional<DerelictRecord> derelict =
                  ReadDerelictLine(line, where, scratch, fields)) {
            BlockRecord record{ResourceKind::kAsteroid, number};
            record.derelict = static_cast<std::int32_t>(result.derelicts.size());
            result.derelicts.push_back(LevelScript::PlaceDerelict(*derelict, frame, where));
            result.records.push_back(record);
            continue;
          }
        }
        CheckShipLine(line, where, scratch, fields);
        continue;
      }
      if (fill && *kind != ResourceKind::kNebula) {
        if (FillLine(*kind, fields, where, input.first_line + number - 1, line, frame, *fill,
                     filled_in_block, result)) {
          composed = result.text.size();
          continue;
        }
        // The Nebula layout makes a nebula of the line, whatever its type.
        kind = ResourceKind::kNebula;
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
        result.ends.push_back(static_cast<std::uint32_t>(composed));
        record.lines = 1;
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
