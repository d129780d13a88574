// The player blocks, read from each player's mission file, and the start
// points that open DetermChunk.
#include <memory>
#include <string>

#include "conversion/conversion_error.h"
#include "conversion/map_files.h"
#include "conversion/pass_stages.h"
#include "conversion/script_text.h"

namespace quarvel {
namespace {

constexpr std::string_view kShipKey = "Ships";

std::int32_t StartCoordinate(std::int32_t sphere, const Fields& fields, std::size_t index,
                             bool absolute, const LineContext& where) {
  const double offset = FieldNumber(fields, index, where);
  try {
    return ToInt32(absolute ? offset : static_cast<double>(sphere) + offset);
  } catch (const NumberError&) {
    FailNumber(where, "field " + std::to_string(index), fields[index], true);
  }
}

void ReadMissionFile(PlayerSlot& slot, const std::filesystem::path& path, bool absolute) {
  LineReader mission(path);
  const std::filesystem::path& file = path;
  if (!mission.is_open()) Fail(file, 0, "cannot open the mission file for reading");
  std::string line;
  Fields fields;
  while (mission.ReadInputLine(line)) {
    if (!line.starts_with(kShipKey)) continue;
    const LineContext where{file, mission.line_number()};
    SplitRecord(line, where, fields);
    if (fields.size() < 7) {
      Fail(file, where.line,
           "ship line has " + std::to_string(fields.size()) + " fields, needs at least 7");
    }
    if (fields[6] != "Mothership") continue;
    slot.StartX = StartCoordinate(slot.SphereX, fields, 1, absolute, where);
    slot.StartY = StartCoordinate(slot.SphereY, fields, 2, absolute, where);
    slot.StartZ = StartCoordinate(slot.SphereZ, fields, 3, absolute, where);
    const double heading = FieldNumber(fields, 4, where);
    try {
      slot.Heading = ToInt16(heading);
    } catch (const NumberError&) {
      FailNumber(where, "field 4", fields[4], true);
    }
  }
}

void WritePlayerBlock(ScriptWriter& script, int k) {
  const std::string index = FormatScriptNumber(k);
  script.WriteScriptLine("player[" + index + "] = {");
  script.WriteScriptLine("  id = " + index + ",");
  script.WriteScriptLine("  name = \"\",");
  script.WriteScriptLine("  resources = 1500,");
  script.WriteScriptLine("  raceID = 1,");
  script.WriteScriptLine("  startPos = 1,");
  script.WriteScriptLine("}");
  script.WriteScriptLine("");
}

}  // namespace

ResourceInput WritePlayerBlocks(ConversionState& state, const LevelNotes& notes,
                                ScriptWriter& script) {
  for (int k = 0; k < state.PlayerCount; ++k) {
    PlayerSlot& slot = state.Players[static_cast<std::size_t>(k)];
    const auto mission = FindMapFile(state.MapDirectory, slot.MissionFile);
    if (!mission) {
      Fail(notes.level_file, notes.sphere_lines[static_cast<std::size_t>(k)],
           "mission file not found: " + slot.MissionFile);
    }
    ReadMissionFile(slot, *mission, notes.absolute_positions);
    WritePlayerBlock(script, k);
  }
  script.WriteScriptLine("");

  if (!state.ResourceFileName || state.ResourceFileName->empty()) {
    Fail(notes.level_file, 0,
         "no resource file is named (no MissionSphere line has a ResourceSphere field)");
  }
  ResourceInput resources;
  if (auto found = FindMapFile(state.MapDirectory, *state.ResourceFileName)) {
    resources.path = std::move(*found);
    resources.reader = std::make_unique<LineReader>(resources.path);
    if (!resources.reader->is_open()) {
      Fail(resources.path, 0, "cannot open the resource file for reading");
    }
  }

  script.WriteScriptLine("function DetermChunk()");
  script.WriteScriptLine("");
  for (int k = 0; k < kMaxPlayers; ++k) {
    const PlayerSlot& slot = state.Players[static_cast<std::size_t>(k)];
    if (slot.StartX == 0 && slot.StartY == 0 && slot.StartZ == 0) continue;
    script.WriteScriptLine("  addPoint(\"StartPos" + FormatScriptNumber(k) + "\", {" +
                           ScaledText(slot.StartX) + ", " + ScaledText(slot.StartZ) + ", " +
                           ScaledText(slot.StartY) + "}, {0, " + FormatScriptNumber(slot.Heading) +
                           ", 0})");
  }
  return resources;
}

}  // namespace quarvel
