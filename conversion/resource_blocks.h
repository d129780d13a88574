// The resource file cut into blocks of whole lines, and the work on one
// block that needs nothing from the blocks before it: splitting, reading,
// scaling and formatting each line whose fields the block itself gives.
#ifndef QUARVEL_CONVERSION_RESOURCE_BLOCKS_H_
#define QUARVEL_CONVERSION_RESOURCE_BLOCKS_H_

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "conversion/conversion_error.h"
#include "conversion/level_script.h"
#include "conversion/line_io.h"
#include "conversion/resource_records.h"
#include "conversion/sphere_frame.h"
#include "conversion/volume_fill.h"

namespace quarvel {

// What the cutter gives: whole lines as read, and the failure that ends the
// file after them (a read error, a line without end past the limit), whose
// line is the one after the block's lines.
struct BlockInput {
  std::string lines;
  std::optional<ConversionError> fault_after;
  // The file's line number of the block's first line, where the cutter
  // counts them (for filling, whose volumes are known by their lines).
  int first_line = 1;
};

// A filled volume's objects that one block composes at most ahead of the
// writer, so that memory stays small whatever the volumes (twice as many
// when its last volume starts below it); a volume beyond that is composed
// by the writer, in runs of this many.
inline constexpr std::uint32_t kFilledObjectsPerBlock = 8192;

// One resource line of a block, in file order.
struct BlockRecord {
  ResourceKind kind;
  int line;  // within the block, from 1
  // How many composed lines it has in BlockResult::text (their ends are in
  // BlockResult::ends): one, a filled volume's head and objects, or none
  // when pending.
  std::uint32_t lines = 0;
  // Into BlockResult::pending when its line needs fields from the lines
  // before the block, -1 when it is composed.
  std::int32_t pending = -1;
  ScriptResource resource{};
  // A volume filled with its objects rather than written as one: how many
  // objects it places, and how many of the objects heard are its.
  bool filled = false;
  std::uint32_t placed = 0;
  std::uint32_t heard = 0;
  // Into BlockResult::deferred when the writer composes its objects after
  // its head, -1 when they are composed.
  std::int32_t deferred = -1;
  // Into BlockResult::derelicts for a derelict's line, which the writer
  // composes, numbering the derelicts; -1 for a resource.
  std::int32_t derelict = -1;
};

// A line of the block failed, its line counted within the block; the
// records before it are whole. `drew` when the line had taken its
// asteroid's draw before it failed.
struct LineFailure {
  ConversionError error;
  bool drew = false;
};
// The cutter's fault after the block's lines, at the line after them.
struct FaultAfter {
  ConversionError error;
};
// Anything else that went wrong.
struct UnexpectedFailure {
  std::exception_ptr exception;
};
// How a block stops short: the first of these in file order wins.
using BlockFailure = std::variant<LineFailure, FaultAfter, UnexpectedFailure>;

// What the work gives.
struct BlockResult {
  std::string text;                 // the composed lines, each with CR LF; asteroid types left '0'
  std::vector<std::uint32_t> ends;  // of each composed line in `text`
  std::vector<BlockRecord> records;
  // What the filled lines place, for a listener, in order.
  std::vector<HeardObject> heard;
  // The volumes too big to compose ahead.
  std::vector<VolumeFill> deferred;
  std::vector<ScriptDerelict> derelicts;
  // For each pending record, the fields the block gave up to it.
  std::vector<ResourceCarry> pending;
  // The last value of each field that the block's lines gave.
  ResourceCarry carry;
  int lines = 0;  // lines of the input
  std::optional<BlockFailure> failure;
};

struct ResourceBlock {
  BlockInput input;
  BlockResult result;
};

// Cuts a resource file into blocks of at least `block_size` bytes of whole
// lines (the last one may be shorter). A CR LF is never split; a CR at the
// very end of what was read waits for the next byte.
class BlockCutter {
 public:
  // With `count_lines`, each block's first line number is counted.
  BlockCutter(LineReader& file, std::size_t block_size, bool count_lines = false);

  // The next block into `input`; false when the file has nothing more.
  bool Next(BlockInput& input);
  // Whether the block just cut was the file's last.
  bool done() const { return done_; }

 private:
  bool Cut(BlockInput& input);

  LineReader& file_;
  std::size_t block_size_;
  std::string tail_;  // bytes read beyond the last cut, from start_ on
  std::size_t start_ = 0;
  bool at_end_ = false;
  bool done_ = false;
  bool count_lines_ = false;
  int next_line_ = 1;
};

// Works on `input` into `result`, each resource placed by `frame`, its
// sphere's. A ship line whose position or heading does not read fails
// there too, in any sphere's file. With `fill`, each asteroid and cloud
// line is a volume, filled with its objects. With `derelicts`, each
// derelict line is a record too. Runs on any thread.
void WorkOnBlock(const BlockInput& input, BlockResult& result, const std::filesystem::path& file,
                 const SphereFrame& frame, const FillSettings* fill = nullptr,
                 bool derelicts = false);

// The lines of `text`, as WorkOnBlock counts them.
[[nodiscard]] int CountLines(std::string_view text);

// Sets the type digit that WorkOnBlock leaves '0' in an asteroid's
// composed line, which begins at `line_start` of `text`.
void SetAsteroidType(std::string& text, std::size_t line_start, char type);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_RESOURCE_BLOCKS_H_
