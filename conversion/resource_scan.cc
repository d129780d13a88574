// The asteroids, dust clouds and nebulae of the resource file, the counts,
// and the environment of NonDetermChunk.
#include <string>
#include <vector>

#include "conversion/conversion_error.h"
#include "conversion/pass_stages.h"
#include "conversion/script_text.h"

namespace quarvel {
namespace {

constexpr std::string_view kAsteroidKey = "Resources    Asteroid";
constexpr std::string_view kDustCloudKey = "Resources    DustCloud";
constexpr std::string_view kNebulaKey = "Resources    Nebula";

// Writes the resource lines into DetermChunk, kResourceLinesPerPart at a
// time: the first lines stand in DetermChunk itself, every later group in a
// local function that is called at once, so that no function outgrows
// Lua's table of constants. A map of no more lines is written as it
// always was.
class PartWriter {
 public:
  explicit PartWriter(ScriptWriter& script) : script_(script) {}

  void WriteResourceLine(std::string_view line) {
    if (lines_in_part_ == kResourceLinesPerPart) {
      if (in_function_) script_.WriteScriptLine(kPartEnd);
      script_.WriteScriptLine(kPartBegin);
      in_function_ = true;
      lines_in_part_ = 0;
    }
    script_.WriteScriptLine(line);
    ++lines_in_part_;
  }

  // Ends the last part's function, if there is one.
  void Close() {
    if (in_function_) script_.WriteScriptLine(kPartEnd);
    in_function_ = false;
  }

 private:
  static constexpr std::string_view kPartBegin = "  do local function part()";
  static constexpr std::string_view kPartEnd = "  end part() end";

  ScriptWriter& script_;
  int lines_in_part_ = 0;
  bool in_function_ = false;
};

// One line's work space, kept across lines so the scan allocates nothing
// once it has warmed up.
struct LineBuffers {
  Fields fields;
  std::string script_line;
};

// The fields a resource line supplies overwrite the carried-over ones;
// the others keep the values of earlier lines.
void TakeField(const Fields& fields, std::size_t index, std::optional<std::string>& target) {
  if (index >= fields.size()) return;
  if (target) {
    target->assign(fields[index]);
  } else {
    target.emplace(fields[index]);
  }
}

void AppendScaled(std::string& out, const std::optional<std::string>& value, std::size_t index,
                  const LineContext& where) {
  try {
    AppendScriptNumber(out, ScaleCoordinate(value));
  } catch (const NumberError& e) {
    FailNumber(where, "field " + std::to_string(index), value.value_or(""),
               e.kind() == NumberError::Kind::kOverflow);
  }
}

void AppendPosition(std::string& out, const ConversionState& state, const LineContext& where) {
  // X, Z, Y: the script's second axis is the map's third.
  out += '{';
  AppendScaled(out, state.ResourceField1, 1, where);
  out += ',';
  AppendScaled(out, state.ResourceField3, 3, where);
  out += ',';
  AppendScaled(out, state.ResourceField2, 2, where);
  out += '}';
}

// Field 6 goes into the script as read, so it must be a number.
const std::string& AsteroidSize(const ConversionState& state, const LineContext& where) {
  if (!state.ResourceField6) {
    Fail(where.file, where.line,
         "asteroid line has no field 6 and no earlier asteroid line gave one");
  }
  try {
    TextToDouble(*state.ResourceField6);
  } catch (const NumberError& e) {
    FailNumber(where, "field 6", *state.ResourceField6, e.kind() == NumberError::Kind::kOverflow);
  }
  return *state.ResourceField6;
}

void ScanResourceLine(ConversionState& state, RandomSource& random, std::string_view line,
                      const LineContext& where, LineBuffers& buffers, PartWriter& parts) {
  std::string& out = buffers.script_line;
  if (line.starts_with(kAsteroidKey)) {
    ++state.AsteroidCount;
    SplitRecord(line, where, buffers.fields);
    TakeField(buffers.fields, 1, state.ResourceField1);
    TakeField(buffers.fields, 2, state.ResourceField2);
    TakeField(buffers.fields, 3, state.ResourceField3);
    TakeField(buffers.fields, 6, state.ResourceField6);
    const int type = static_cast<int>(random.Next() * 5 + 1);
    out.assign("  addAsteroid(\"Asteroid_");
    out += static_cast<char>('0' + type);
    out += "\", ";
    AppendPosition(out, state, where);
    out += ',';
    out += AsteroidSize(state, where);
    out += ", 0, 0, 0, 0)";
    parts.WriteResourceLine(out);
  }
  const bool dust = line.starts_with(kDustCloudKey);
  if (dust || line.starts_with(kNebulaKey)) {
    ++(dust ? state.DustCloudCount : state.NebulaCount);
    SplitRecord(line, where, buffers.fields);
    TakeField(buffers.fields, 1, state.ResourceField1);
    TakeField(buffers.fields, 2, state.ResourceField2);
    TakeField(buffers.fields, 3, state.ResourceField3);
    TakeField(buffers.fields, 7, state.ResourceField7);
    TakeField(buffers.fields, 8, state.ResourceField8);
    out.assign(dust ? "  addDustCloud(\"polySurface8\", \"DustCloud_NoRes3\", "
                    : "  addNebula(\"polySurface8\", \"M11_Bentusi_Debris\", ");
    AppendPosition(out, state, where);
    out += ", {1, 1, 1, 1}, ";
    AppendScaled(out, state.ResourceField7, 7, where);
    out += ", ";
    AppendScaled(out, state.ResourceField8, 8, where);
    out += ')';
    parts.WriteResourceLine(out);
  }
}

}  // namespace

void WriteResources(ConversionState& state, const LevelNotes& notes, RandomSource& random,
                    ResourceInput& resources, ScriptWriter& script,
                    std::vector<std::string>& summary) {
  state.AsteroidCount = 0;
  state.DustCloudCount = 0;
  state.NebulaCount = 0;
  if (!resources.reader) {
    Fail(notes.level_file, notes.resource_line,
         "resource file not found: " + state.ResourceFileName.value_or(""));
  }
  const std::filesystem::path& file = resources.path;
  std::string line;
  LineBuffers buffers;
  PartWriter parts(script);
  while (resources.reader->ReadInputLine(line)) {
    ScanResourceLine(state, random, line, LineContext{file, resources.reader->line_number()},
                     buffers, parts);
  }
  resources.reader.reset();
  parts.Close();

  summary.push_back(FormatScriptNumber(state.AsteroidCount) + " Asteroids found");
  summary.push_back(FormatScriptNumber(state.DustCloudCount) + " Dust clouds found");
  summary.push_back(FormatScriptNumber(state.NebulaCount) + " Nebulas found");

  script.WriteScriptLine("");
  script.WriteScriptLine("end");
  script.WriteScriptLine("");
  script.WriteScriptLine("function NonDetermChunk()");
  script.WriteScriptLine("");

  if (state.UniverseSizeY.empty()) Fail(notes.level_file, 0, "smUniverseSizeY is missing");
  const std::string x = ScaledLevelValue(state.UniverseSizeX, "smUniverseSizeX", notes.universe_x);
  const std::string z = ScaledLevelValue(state.UniverseSizeZ, "smUniverseSizeZ", notes.universe_z);
  const std::string y = ScaledLevelValue(state.UniverseSizeY, "smUniverseSizeY", notes.universe_y);
  script.WriteScriptLine("  setWorldBoundsInner({0, 0, 0}, {" + x + ", " + z + ", " + y + "})");

  script.WriteScriptLine("  fogSetActive (1)");
  script.WriteScriptLine("  fogSetStart (10)");
  script.WriteScriptLine("  fogSetEnd (20000)");
  script.WriteScriptLine("  fogSetColour(0.427734, 0.228516, 0.136719, 1)");
  script.WriteScriptLine("  fogSetType (\"linear\")");
  script.WriteScriptLine("  fogSetDensity (0.15)");
  script.WriteScriptLine("  setGlareIntensity (0)");
  script.WriteScriptLine("  setLevelShadowColour(0, 0, 0, 1)");
}

}  // namespace quarvel
