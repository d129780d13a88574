#include "conversion/level_script.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "conversion/conversion_error.h"
#include "conversion/record_fields.h"
#include "conversion/script_text.h"

namespace quarvel {
namespace {

// The do block ends the scope of the name part, so every group can use it again without adding a
// local variable to the enclosing function. In kPartEnd the first "end" closes the function and
// the last one the block.
constexpr std::string_view kPartBegin = "  do local function part()";
constexpr std::string_view kPartEnd = "  end part() end";

// `value` in Homeworld 2 units; unset counts as 0.
double Scaled(const std::optional<std::string>& value, std::string_view what,
              const LineContext& where) {
  return value ? ScaledNumber(*value, what, where) : ScaleCoordinate(0);
}

// The same, appended to `out`.
double AppendScaled(std::string& out, const std::optional<std::string>& value,
                    std::string_view what, const LineContext& where) {
  // The number is returned as well as written, so that callers can keep it without reading the
  // text twice.
  const double scaled = Scaled(value, what, where);
  AppendScriptNumber(out, scaled);
  return scaled;
}

double ScaledLevelValue(const LevelValue& value, std::string_view key, const LevelHeader& level) {
  return Scaled(value.text, key, LineContext{level.file, value.line});
}

std::string ScaledLevelText(const LevelValue& value, std::string_view key,
                            const LevelHeader& level) {
  return FormatScriptNumber(ScaledLevelValue(value, key, level));
}

// X, Z, Y: the script's second axis is the map's third.
Hw2Position StartPosition(const StartPoint& start) {
  // A map position of 100, 200, 300 gives the scaled values of 100, 300, 200.
  return {ScaleCoordinate(start.position[0]), ScaleCoordinate(start.position[2]),
          ScaleCoordinate(start.position[1])};
}

void AppendPosition(std::string& out, const Hw2Position& at, std::string_view separator) {
  out += '{';
  AppendScriptNumber(out, at.x);
  out += separator;
  AppendScriptNumber(out, at.y);
  out += separator;
  AppendScriptNumber(out, at.z);
  out += '}';
}

// The number of `value`, or 0 when unset.
double Unscaled(const std::optional<std::string>& value, std::string_view what,
                const LineContext& where) {
  return value ? ReadNumber(*value, what, where) : 0;
}

// The record's X, Y and Z in Homeworld 2 units, turned about Z and moved by
// its sphere where the sphere does either (scriptSetResourcesCB).
std::array<double, 3> ScaledPlace(const ResourceRecord& record) {
  // Read in the script's order, X, Z, Y, so that the first field to fail
  // is the first the line shows.
  const ResourceCarry& fields = record.fields;
  const LineContext& where = record.where;
  if (!record.frame || !record.frame->moves) {
    const double x = Scaled(fields.x, "field 1", where);
    const double z = Scaled(fields.z, "field 3", where);
    return {x, Scaled(fields.y, "field 2", where), z};
  }
  const SphereFrame& frame = *record.frame;
  const double x = Unscaled(fields.x, "field 1", where);
  const double z = Unscaled(fields.z, "field 3", where);
  const std::array<double, 2> turned = TurnedAboutZ(frame, x, Unscaled(fields.y, "field 2", where));
  std::array<double, 3> place = {turned[0], turned[1], z};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    place[axis] = ScaleCoordinate(place[axis] + frame.position[axis]);
    if (!std::isfinite(place[axis])) {
      Fail(where.file, where.line,
           "field " + std::to_string(axis + 1) +
               " turned and moved with its sphere is out of range");
    }
  }
  return place;
}

// X, Z, Y, as StartPosition.
Hw2Position AppendPosition(std::string& out, const ResourceRecord& record) {
  const std::array<double, 3> place = ScaledPlace(record);
  const Hw2Position position{place[0], place[2], place[1]};
  AppendPosition(out, position, ",");
  return position;
}

Hw2Position WorldExtent(const LevelHeader& level) {
  if (!level.universe_y.text) Fail(level.file, 0, "smUniverseSizeY is missing");
  Hw2Position extent;
  extent.x = ScaledLevelValue(level.universe_x, "smUniverseSizeX", level);
  extent.y = ScaledLevelValue(level.universe_z, "smUniverseSizeZ", level);
  extent.z = ScaledLevelValue(level.universe_y, "smUniverseSizeY", level);
  return extent;
}

// Field 6 goes into the script as read, so it must be a number; `count`
// is that number.
const std::string& AsteroidSize(const ResourceRecord& record, double& count) {
  const std::optional<std::string>& size = record.fields.asteroid_size;
  if (!size) {
    Fail(record.where.file, record.where.line,
         "asteroid line has no field 6 and no earlier asteroid line gave one");
  }
  // The number is read to check the text and to give the caller a size, while the text itself is
  // returned unchanged: "10.50" stays "10.50" in the script. The reference is into the record and
  // lasts no longer than it.
  count = ReadNumber(*size, "field 6", record.where);
  return *size;
}

}  // namespace

void ReportStartPoints(std::span<const StartPoint> starts, MapListener& listener) {
  for (std::size_t k = 0; k < starts.size(); ++k) {
    // Numbered from 0, as the StartPos names in WriteStartPoints are.
    listener.OnStartPoint(static_cast<int>(k), StartPosition(starts[k]));
  }
}

void ReportWorldBounds(const LevelHeader& level, MapListener& listener) {
  listener.OnWorldBounds(WorldExtent(level));
}

// As the resource lines: a map of no more descriptions is written as it
// always was.
void LevelScript::WriteDescription(std::string_view description) {
  // A new part is opened only when another description arrives, so a count that exactly fills a
  // part leaves no empty one behind. Inside a part levelDesc is still a global, and the last
  // assignment holds.
  if (descriptions_in_part_ == kDescriptionLinesPerPart) {
    if (in_description_part_) out_.WriteLine(kPartEnd);
    out_.WriteLine(kPartBegin);
    in_description_part_ = true;
    descriptions_in_part_ = 0;
  }
  out_.WriteLine("levelDesc = " + QuoteScriptText(description));
  ++descriptions_in_part_;
}

void LevelScript::WriteHead(int player_count) {
  // Closes the part that the last descriptions may have left open; without this the head would
  // land inside that function.
  if (in_description_part_) out_.WriteLine(kPartEnd);
  in_description_part_ = false;
  out_.WriteLine("maxPlayers = " + FormatScriptNumber(player_count));
  out_.WriteLine("");
  // Lua cannot assign the player[...] entries of the blocks that follow until this table exists.
  out_.WriteLine("player = {}");
  out_.WriteLine("");
}

void LevelScript::WritePlayerBlock(int slot, GameEdition edition) {
  // The slot number serves as both the table index and the id.
  const std::string index = FormatScriptNumber(slot);
  out_.WriteLine("player[" + index + "] = {");
  out_.WriteLine("  id = " + index + ",");
  out_.WriteLine("  name = \"\",");
  out_.WriteLine("  resources = 1500,");
  if (edition == GameEdition::kRemastered) out_.WriteLine("  raceName = \"Hiigaran\",");
  out_.WriteLine("  raceID = 1,");
  out_.WriteLine("  startPos = 1,");
  out_.WriteLine("}");
  out_.WriteLine("");
}

void LevelScript::EndPlayerBlocks() { out_.WriteLine(""); }

void LevelScript::WriteStartPoints(std::span<const StartPoint> starts) {
  // The function stays open for the resource lines; EndResources writes its end.
  out_.WriteLine("function DetermChunk()");
  out_.WriteLine("");
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const StartPoint& start = starts[k];
    line_.assign("  addPoint(\"StartPos");
    line_ += FormatScriptNumber(k);
    line_ += "\", ";
    AppendPosition(line_, StartPosition(start), ", ");
    line_ += ", {0, ";
    // The heading is the middle one of the three angles, the turn about the script's upward second
    // axis.
    line_ += FormatScriptNumber(start.heading);
    line_ += ", 0})";
    out_.WriteLine(line_);
  }
}

ScriptResource LevelScript::WriteResource(const ResourceRecord& record, char asteroid_type) {
  line_.clear();
  // Composed before anything is written, so a record with a bad number fails without leaving a new
  // part or half a line in the script.
  const ScriptResource resource = ComposeResource(line_, record, asteroid_type);
  StartResourceLine();
  out_.WriteLine(line_);
  ++lines_in_part_;
  return resource;
}

// Appends one resource's script line, without a line end, and returns its position and size as
// numbers. The size is field 6 unscaled for an asteroid, and field 8 in Homeworld 2 units for a
// cloud. The asteroid type is used for asteroids only.
ScriptResource LevelScript::ComposeResource(std::string& line, const ResourceRecord& record,
                                            char asteroid_type) {
  ScriptResource resource;
  if (record.kind == ResourceKind::kAsteroid) {
    line += "  addAsteroid(\"Asteroid_";
    line += asteroid_type;
    line += "\", ";
    resource.position = AppendPosition(line, record);
    line += ',';
    line += AsteroidSize(record, resource.size);
    line += ", 0, 0, 0, 0)";
  } else {
    line += record.kind == ResourceKind::kDustCloud
                ? "  addDustCloud(\"polySurface8\", \"DustCloud_NoRes3\", "
                : "  addNebula(\"polySurface8\", \"M11_Bentusi_Debris\", ";
    resource.position = AppendPosition(line, record);
    line += ", {1, 1, 1, 1}, ";
    AppendScaled(line, record.fields.cloud_size_a, "field 7", record.where);
    line += ", ";
    resource.size = AppendScaled(line, record.fields.cloud_size_b, "field 8", record.where);
    line += ')';
  }
  return resource;
}

// kResourceLinesPerPart lines at a time: the first lines stand in
// DetermChunk itself, every later group in a local function that is called
// at once, so that no function outgrows Lua's table of constants. A map of
// no more lines is written as it always was.
void LevelScript::StartResourceLine() {
  if (lines_in_part_ == kResourceLinesPerPart) {
    if (in_part_function_) out_.WriteLine(kPartEnd);
    out_.WriteLine(kPartBegin);
    in_part_function_ = true;
    lines_in_part_ = 0;
  }
}

FilledObjectText MakeFilledObjectText(const FillKind& kind) {
  FilledObjectText text;
  // Between the arguments ", " as the stock levels write them; the place as
  // every resource line writes it.
  const auto asteroid = [](std::string_view type, double ru, std::string& before,
                           std::string& after) {
    before = "  addAsteroid(" + QuoteScriptText(type) + ", ";
    after = ", " + FormatScriptNumber(ru) + ", 0, 0, 0, 0)\r\n";
  };
  switch (kind.call) {
    case FillKind::Call::kPebble:
      text.pebble = true;
      text.before = "  addPebble(\"Pebble_";
      text.after = ", 0, 0, 0)\r\n";
      break;
    case FillKind::Call::kAsteroid:
      asteroid(kind.type, kind.value, text.before, text.after);
      break;
    case FillKind::Call::kDustCloud:
      text.before = "  addDustCloud(" + QuoteScriptText(kFilledCloudLabel) + ", " +
                    QuoteScriptText(kind.type) + ", ";
      text.after = ", {1, 1, 1, 1}, 0, " + FormatScriptNumber(kind.value) + ")\r\n";
      asteroid(kind.paired_type, kind.paired_value, text.paired_before, text.paired_after);
      break;
  }
  return text;
}

void LevelScript::ComposeVolumeHead(std::string& text, std::string_view file, int line,
                                    std::uint32_t objects) {
  text += "  -- ";
  text += EscapeControlBytes(file);
  text += ':';
  text += FormatScriptNumber(line);
  text += ": ";
  text += FormatScriptNumber(objects);
  text += " objects\r\n";
}

void LevelScript::ComposeFilledObject(std::string& text, const FilledObjectText& pieces,
                                      int pebble_type, const Hw2Position& at) {
  text += pieces.before;
  if (pieces.pebble) {
    text += static_cast<char>('0' + pebble_type);
    text += "\", ";
  }
  AppendPosition(text, at, ",");
  text += pieces.after;
}

void LevelScript::ComposeFilledPair(std::string& text, const FilledObjectText& pieces,
                                    const Hw2Position& at) {
  text += pieces.paired_before;
  AppendPosition(text, at, ",");
  text += pieces.paired_after;
}

ScriptDerelict LevelScript::PlaceDerelict(const DerelictRecord& record, const SphereFrame& frame,
                                          const LineContext& where) {
  ScriptDerelict derelict;
  if (record.type && !record.type->remastered.empty()) {
    derelict.type = record.type->remastered;
  } else {
    derelict.left_out =
        record.type ? std::string(record.type->name) : EscapeControlBytes(record.written_type);
    return derelict;
  }
  std::array<double, 3> place = record.position;
  double yaw = record.yaw_degrees;
  if (frame.moves) {
    const std::array<double, 2> turned = TurnedAboutZ(frame, place[0], place[1]);
    place = {turned[0], turned[1], place[2]};
    for (std::size_t axis = 0; axis < 3; ++axis) place[axis] += frame.position[axis];
    yaw += frame.turn_degrees;
  }
  for (std::size_t axis = 0; axis < 3; ++axis) {
    place[axis] = ScaleCoordinate(place[axis]);
    if (!std::isfinite(place[axis])) {
      Fail(where.file, where.line,
           "field " + std::to_string(axis + 1) +
               (frame.moves ? " turned and moved with its sphere" : "") + " is out of range");
    }
  }
  derelict.position = {place[0], place[2], place[1]};
  // The Remastered edition's campaign turns the first game's derelicts so.
  derelict.yaw = yaw - 90;
  derelict.pitch = record.pitch_degrees;
  return derelict;
}

void LevelScript::WriteDerelict(const ScriptDerelict& derelict) {
  if (derelict.type.empty()) return;
  line_.assign("  addSquadron(\"Derelict_");
  line_ += FormatScriptNumber(derelicts_++);
  line_ += "\", ";
  line_ += QuoteScriptText(derelict.type);
  line_ += ", ";
  AppendPosition(line_, derelict.position, ", ");
  line_ += ", -1, {0, ";
  AppendScriptNumber(line_, derelict.yaw);
  line_ += ", ";
  AppendScriptNumber(line_, derelict.pitch);
  line_ += "}, 0, 0)";
  StartResourceLine();
  out_.WriteLine(line_);
  ++lines_in_part_;
}

// Writes lines composed earlier. Each entry of `ends` is the offset in `text` just past one line,
// in ascending order, and `begin` is where the first line starts. Empty `ends` writes nothing.
void LevelScript::WriteComposedResources(std::string_view text, std::size_t begin,
                                         std::span<const std::uint32_t> ends) {
  std::size_t k = 0;
  while (k < ends.size()) {
    StartResourceLine();
    // As many lines as the current part still takes. With room for 30 and 50 lines to write, 30 go
    // out, then a new part opens for the other 20. StartResourceLine has just made room, so n is
    // at least 1 and the loop advances.
    const std::size_t n =
        std::min(ends.size() - k, static_cast<std::size_t>(kResourceLinesPerPart - lines_in_part_));
    const std::size_t end = ends[k + n - 1];
    out_.WriteText(text.substr(begin, end - begin));
    lines_in_part_ += static_cast<int>(n);
    begin = end;
    k += n;
  }
}

void LevelScript::EndResources() {
  // The open part must end before DetermChunk does, or the "end" below would close the wrong
  // block.
  if (in_part_function_) out_.WriteLine(kPartEnd);
  in_part_function_ = false;
  out_.WriteLine("");
  out_.WriteLine("end");
  out_.WriteLine("");
  out_.WriteLine("function NonDetermChunk()");
  out_.WriteLine("");
}

void LevelScript::WriteEnvironment(const LevelHeader& level) {
  std::string line = "  setWorldBoundsInner({0, 0, 0}, ";
  // The bounds are composed before the first line is written, so a missing or bad universe size
  // fails with nothing of this section in the script.
  AppendPosition(line, WorldExtent(level), ", ");
  out_.WriteLine(line + ")");
  out_.WriteLine("  fogSetActive (1)");
  out_.WriteLine("  fogSetStart (10)");
  out_.WriteLine("  fogSetEnd (20000)");
  out_.WriteLine("  fogSetColour(0.427734, 0.228516, 0.136719, 1)");
  out_.WriteLine("  fogSetType (\"linear\")");
  out_.WriteLine("  fogSetDensity (0.15)");
  out_.WriteLine("  setGlareIntensity (0)");
  out_.WriteLine("  setLevelShadowColour(0, 0, 0, 1)");
}

void LevelScript::WriteTrailer(const SceneChoice& scene, const LevelHeader& level) {
  out_.WriteLine("  loadBackground (" + QuoteScriptText(scene.background) + ")");
  if (!scene.music.empty())
    out_.WriteLine("  setDefaultMusic(" + QuoteScriptText(scene.music) + ")");
  const std::string zoom_min = ScaledLevelText(level.zoom_min, "smZoomMin", level);
  const std::string zoom_max = ScaledLevelText(level.zoom_max, "smZoomMax", level);
  out_.WriteLine("  setSensorsManagerCameraDistances(" + zoom_min + ", " + zoom_max + ")");
  out_.WriteLine("");
  out_.WriteLine("end");
}

}  // namespace quarvel
