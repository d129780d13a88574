// The asteroids, dust clouds and nebulae of the resource file, the counts,
// and the environment of NonDetermChunk.
#include <string>

#include "conversion/conversion_error.h"
#include "conversion/pass_stages.h"
#include "conversion/script_text.h"

namespace quarvel {
namespace {

constexpr std::string_view kAsteroidKey = "Resources    Asteroid";
constexpr std::string_view kDustCloudKey = "Resources    DustCloud";
constexpr std::string_view kNebulaKey = "Resources    Nebula";

// The fields a resource line supplies overwrite the carried-over ones;
// the others keep the values of earlier lines.
void TakeFields(
    const Fields& fields,
    std::initializer_list<std::pair<std::size_t, std::optional<std::string>*>> targets) {
  for (const auto& [index, target] : targets) {
    if (index < fields.size()) *target = fields[index];
  }
}

std::string Scaled(const std::optional<std::string>& value, std::size_t index,
                   const LineContext& where) {
  try {
    return ScaledText(value);
  } catch (const NumberError& e) {
    FailNumber(where, "field " + std::to_string(index), value.value_or(""),
               e.kind() == NumberError::Kind::kOverflow);
  }
}

std::string ScaledPosition(const ConversionState& state, const LineContext& where) {
  // X, Z, Y: the script's second axis is the map's third.
  return "{" + Scaled(state.ResourceField1, 1, where) + "," +
         Scaled(state.ResourceField3, 3, where) + "," + Scaled(state.ResourceField2, 2, where) +
         "}";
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

std::string CloudTail(const ConversionState& state, const LineContext& where) {
  return ", {1, 1, 1, 1}, " + Scaled(state.ResourceField7, 7, where) + ", " +
         Scaled(state.ResourceField8, 8, where) + ")";
}

std::string WorldBound(const std::optional<std::string>& value, const char* key,
                       const ValueOrigin& origin) {
  try {
    return ScaledText(value);
  } catch (const NumberError& e) {
    FailNumber(LineContext{origin.file, origin.line}, key, value.value_or(""),
               e.kind() == NumberError::Kind::kOverflow);
  }
}

void ScanResourceLine(ConversionState& state, RandomSource& random, std::string_view line,
                      const LineContext& where, ScriptWriter& script) {
  if (line.starts_with(kAsteroidKey)) {
    ++state.AsteroidCount;
    const Fields fields = SplitRecord(line, where);
    TakeFields(fields, {{1, &state.ResourceField1},
                        {2, &state.ResourceField2},
                        {3, &state.ResourceField3},
                        {6, &state.ResourceField6}});
    const int type = static_cast<int>(random.Next() * 5 + 1);
    const std::string position = ScaledPosition(state, where);
    script.WriteScriptLine("  addAsteroid(\"Asteroid_" + FormatScriptNumber(type) + "\", " +
                           position + "," + AsteroidSize(state, where) + ", 0, 0, 0, 0)");
  }
  if (line.starts_with(kDustCloudKey) || line.starts_with(kNebulaKey)) {
    const bool dust = line.starts_with(kDustCloudKey);
    ++(dust ? state.DustCloudCount : state.NebulaCount);
    const Fields fields = SplitRecord(line, where);
    TakeFields(fields, {{1, &state.ResourceField1},
                        {2, &state.ResourceField2},
                        {3, &state.ResourceField3},
                        {7, &state.ResourceField7},
                        {8, &state.ResourceField8}});
    const std::string position = ScaledPosition(state, where);
    const std::string tail = CloudTail(state, where);
    script.WriteScriptLine(
        dust ? "  addDustCloud(\"polySurface8\", \"DustCloud_NoRes3\", " + position + tail
             : "  addNebula(\"polySurface8\", \"M11_Bentusi_Debris\", " + position + tail);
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
  const std::string file = resources.path.string();
  std::string line;
  while (resources.reader->ReadInputLine(line)) {
    ScanResourceLine(state, random, line, LineContext{file, resources.reader->line_number()},
                     script);
  }
  resources.reader.reset();

  summary.push_back(FormatScriptNumber(state.AsteroidCount) + " Asteroids found");
  summary.push_back(FormatScriptNumber(state.DustCloudCount) + " Dust clouds found");
  summary.push_back(FormatScriptNumber(state.NebulaCount) + " Nebulas found");

  script.WriteScriptLine("");
  script.WriteScriptLine("end");
  script.WriteScriptLine("");
  script.WriteScriptLine("function NonDetermChunk()");
  script.WriteScriptLine("");

  if (state.UniverseSizeY.empty()) Fail(notes.level_file, 0, "smUniverseSizeY is missing");
  const std::string x = WorldBound(state.UniverseSizeX, "smUniverseSizeX", notes.universe_x);
  const std::string z = WorldBound(state.UniverseSizeZ, "smUniverseSizeZ", notes.universe_z);
  const std::string y = WorldBound(state.UniverseSizeY, "smUniverseSizeY", notes.universe_y);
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
