// The Homeworld 2 level script, one method per section in the order they
// stand in the script. It alone knows the script's text: the fixed lines,
// quoting, number text, the unit scaling and the axis order.
#ifndef QUARVEL_CONVERSION_LEVEL_SCRIPT_H_
#define QUARVEL_CONVERSION_LEVEL_SCRIPT_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "conversion/derelict_records.h"
#include "conversion/fill_kinds.h"
#include "conversion/game_edition.h"
#include "conversion/hw2_position.h"
#include "conversion/level_header.h"
#include "conversion/line_io.h"
#include "conversion/map_listener.h"
#include "conversion/map_scene.h"
#include "conversion/resource_records.h"
#include "conversion/sphere_frame.h"
#include "conversion/start_points.h"

namespace quarvel {

// One Lua function holds at most 2^18 constants (Lua 5.0 as 5.1). A resource
// line adds at most five distinct numbers, and Lua 5.0 keeps a negative
// number's magnitude as well: ten constants at worst. DetermChunk therefore
// holds this many resource lines itself, beside the start points and a few
// names, and goes on in local functions of as many lines each.
inline constexpr int kResourceLinesPerPart = 20000;
// A description line adds one distinct string to the main chunk, beside a
// few names of the head: the main chunk holds this many, and goes on in
// local functions of as many each.
inline constexpr int kDescriptionLinesPerPart = 200000;

// What a resource line holds beside its text: its place, and its size, an
// asteroid's count field or a cloud's radius (the line's last number).
struct ScriptResource {
  Hw2Position position;
  double size = 0;
};

// A derelict as the Remastered script places it: the ship type that stands
// for it, its place, and its turns as the script writes them.
struct ScriptDerelict {
  // Empty when the edition has no such ship, and the derelict is left out;
  // `left_out` then names it: the game's name of its type, or the line's
  // text for one the game does not know.
  std::string_view type;
  std::string left_out;
  Hw2Position position;
  double yaw = 0;    // the second turn: the line's turn about Z, less 90 degrees
  double pitch = 0;  // the third: the line's turn about Y
};

// The fixed text of a filled object's line around its place, made once per
// kind: a pebble's stops before its type digit; a cloud's pair has its own.
struct FilledObjectText {
  bool pebble = false;
  std::string before;
  std::string after;          // with the line end
  std::string paired_before;  // empty without a pair
  std::string paired_after;
};
[[nodiscard]] FilledObjectText MakeFilledObjectText(const FillKind& kind);

// Where an addAsteroid line holds its type digit.
inline constexpr std::size_t kAsteroidTypeOffset =
    std::string_view("  addAsteroid(\"Asteroid_").size();

// What the lines just written hold, for a listener: the very numbers their
// text is made from. Call each only once its lines were written. A resource
// line needs no such call: WriteResource returns its numbers.
void ReportStartPoints(std::span<const StartPoint> starts, MapListener& listener);
void ReportWorldBounds(const LevelHeader& level, MapListener& listener);

// Every method composes a line whole before it writes it, so a value that
// fails leaves nothing of its line behind; each fails naming where the value
// came from.
class LevelScript {
 public:
  explicit LevelScript(LineWriter& out) : out_(out) {}

  // The head: a levelDesc line per description, then the player count and
  // the empty player table. Descriptions beyond kDescriptionLinesPerPart go
  // into local functions called at once, which set the same global.
  void WriteDescription(std::string_view description);
  void WriteHead(int player_count);

  // The Remastered edition reads a player's race by name; Homeworld 2 by
  // number. Its block holds both, so that one script serves both games.
  void WritePlayerBlock(int slot, GameEdition edition = GameEdition::kHomeworld2);
  void EndPlayerBlocks();

  // Opens DetermChunk with an addPoint line for each player's start, in
  // slot order.
  void WriteStartPoints(std::span<const StartPoint> starts);

  // One addAsteroid, addDustCloud or addNebula line; an asteroid's type
  // digit ('1' to '5') is drawn by the caller, before anything of the line
  // can fail.
  ScriptResource WriteResource(const ResourceRecord& record, char asteroid_type);

  // The line of `record` appended to `line`, without its line end, and the
  // place and size it gives; fails as WriteResource does, before the line is
  // whole.
  static ScriptResource ComposeResource(std::string& line, const ResourceRecord& record,
                                        char asteroid_type);
  // The comment that opens a filled volume's lines, "  -- FILE:LINE: N
  // objects", with its line end: FILE is the sphere file's name as the level
  // file writes it, its control bytes escaped.
  static void ComposeVolumeHead(std::string& text, std::string_view file, int line,
                                std::uint32_t objects);
  // A filled object's line with its line end; `pebble_type` is 0 to 2.
  static void ComposeFilledObject(std::string& text, const FilledObjectText& pieces,
                                  int pebble_type, const Hw2Position& at);
  // A cloud's paired asteroid's line, after the cloud's.
  static void ComposeFilledPair(std::string& text, const FilledObjectText& pieces,
                                const Hw2Position& at);
  // Where `record` goes, placed by `frame` as resources are; the sphere's
  // turn adds to the turn about Z, as it does in the game.
  [[nodiscard]] static ScriptDerelict PlaceDerelict(const DerelictRecord& record,
                                                    const SphereFrame& frame,
                                                    const LineContext& where);
  // Its addSquadron line, "Derelict_K" numbering them from 0 in the order
  // they are written; nothing for one left out.
  void WriteDerelict(const ScriptDerelict& derelict);

  // Resource lines composed elsewhere, each ending in CR LF: line k is
  // text[ends[k - 1], ends[k]), the first one beginning at `begin`.
  void WriteComposedResources(std::string_view text, std::size_t begin,
                              std::span<const std::uint32_t> ends);

  // Closes DetermChunk and opens NonDetermChunk.
  void EndResources();
  // The world bounds and the fixed fog, glare and shadow lines.
  void WriteEnvironment(const LevelHeader& level);

  // The background, the music when the scene has one, the camera
  // distances and the end of NonDetermChunk.
  void WriteTrailer(const SceneChoice& scene, const LevelHeader& level);

 private:
  void StartResourceLine();

  LineWriter& out_;
  std::string line_;  // reused, so resource lines allocate nothing once warm
  int lines_in_part_ = 0;
  int derelicts_ = 0;
  bool in_part_function_ = false;
  int descriptions_in_part_ = 0;
  bool in_description_part_ = false;
};

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_LEVEL_SCRIPT_H_
