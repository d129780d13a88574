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

// Matched as a prefix with its letter case, so a line with anything before the key is passed over.
constexpr std::string_view kShipKey = "Ships";

// One start coordinate: the field itself on a map with absolute positions, otherwise the sphere's
// coordinate plus the field. The sum is made in double, so it cannot wrap before ToInt32 checks
// it: 2000000000 plus 500000000 gives 2500000000, above 2147483647, and fails.
std::int32_t StartCoordinate(std::int32_t sphere, const Fields& fields, std::size_t index,
                             bool absolute, const LineContext& where) {
  const double offset = FieldNumber(fields, index, where);
  try {
    return ToInt32(absolute ? offset : static_cast<double>(sphere) + offset);
  } catch (const NumberError&) {
    // The text has already been read as a number by FieldNumber, so a refusal here is reported as
    // out of range. The message quotes the field alone, even when it was the sum that did not fit.
    FailNumber(where, "field " + std::to_string(index), fields[index], true);
  }
}

// Opens a map file that LookUpMapFile found, or fails saying why not.
std::unique_ptr<LineReader> OpenMapFile(const std::filesystem::path& path, const char* what) {
  auto reader = std::make_unique<LineReader>(path);
  if (!reader->is_open()) {
    const std::error_code& why = reader->open_error();
    Fail(path, 0,
         why == platform::FileErrc::kNotRegularFile
             ? why.message()
             : "cannot open the " + std::string(what) + " for reading: " + why.message());
  }
  return reader;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The map file that the level file's line names, or a failure there.
std::filesystem::path LocateMapFile(MapFileLookup lookup, const std::string& name, const char* what,
                                    const LineContext& where) {
  // Fail does not return, so the failing cases need no break, and kFound alone reaches the return
  // below.
  switch (lookup.result) {
    case MapFileLookup::Result::kFound:
      break;
    case MapFileLookup::Result::kMissing:
      Fail(where.file, where.line, std::string(what) + " not found: " + name);
    case MapFileLookup::Result::kOutside:
      Fail(where.file, where.line, std::string(what) + " name leaves the map's folder: " + name);
    case MapFileLookup::Result::kAmbiguous:
      Fail(where.file, where.line,
           std::string(what) + " name " + Quoted(name) + " matches both " +
               Quoted(PathText(lookup.path.filename())) + " and " +
               Quoted(PathText(lookup.other.filename())) + ", which differ only in letter case");
  }
  // A member is not moved on return by itself; `lookup` is this function's own copy, so its path
  // can be given away.
  return std::move(lookup.path);
}

// Reads the player's mothership line. A mission file without one leaves
// the player nowhere to start, which would convert to a broken map.
void ReadMissionFile(ConversionState& state, int k, const std::filesystem::path& path,
                     bool absolute) {
  PlayerSlot& slot = state.Players[static_cast<std::size_t>(k)];
  const auto mission = OpenMapFile(path, "mission file");
  const std::filesystem::path& file = path;
  std::string line;
  // Reused for each ship line. The fields are views of `line`, so they hold only until the next
  // read.
  Fields fields;
  int mothership_line = 0;
  while (mission->ReadInputLine(line)) {
    if (!line.starts_with(kShipKey)) continue;
    const LineContext where{file, mission->line_number()};
    SplitRecord(line, where, fields);
    // Index 6 is the highest one read, hence seven fields. The test covers each ship line, not
    // just the mothership's, so a short line for another ship also ends the conversion.
    if (fields.size() < 7) {
      Fail(file, where.line,
           "ship line has " + std::to_string(fields.size()) + " fields, needs at least 7");
    }
    if (fields[6] != "Mothership") continue;
    mothership_line = where.line;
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
  // Zero stands for no match; the check needs the whole file read first.
  if (mothership_line == 0) Fail(file, 0, "no Mothership ship line");
  // A start at the origin gives no addPoint line, as the game's maps have
  // it; the map converts, but the user is told.
  if (slot.StartX == 0 && slot.StartY == 0 && slot.StartZ == 0) {
    state.Warnings.push_back(
        ConversionError{file, mothership_line,
                        "player " + std::to_string(k) +
                            " gets no start point: its mothership stands at the origin"});
  }
}

// Writes one player's table, in which only the index varies: for k = 2 it opens with "player[2] =
// {" and holds "id = 2,".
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

// Each player's mission file is located, read and answered with a block before the next player's
// turn, so a failure at a later player leaves earlier blocks in the script. ReadMissionFile fills
// the start positions that the addPoint lines at the end use. DetermChunk is still open on return,
// for the resource stage to continue.
ResourceInput WritePlayerBlocks(ConversionState& state, const LevelNotes& notes,
                                ScriptWriter& script) {
  for (int k = 0; k < state.PlayerCount; ++k) {
    PlayerSlot& slot = state.Players[static_cast<std::size_t>(k)];
    const LineContext sphere{notes.level_file, notes.sphere_lines[static_cast<std::size_t>(k)]};
    const auto mission = LocateMapFile(LookUpMapFile(state.MapDirectory, slot.MissionFile),
                                       slot.MissionFile, "mission file", sphere);
    // Recorded before it is read, so a mission file that then fails is already listed among the
    // inputs.
    state.InputFiles.push_back(mission);
    ReadMissionFile(state, k, mission, notes.absolute_positions);
    WritePlayerBlock(script, k);
  }
  script.WriteScriptLine("");
  if (state.PlayerCount == 0) Fail(notes.level_file, 0, "no mothership sphere");

  if (!state.ResourceFileName || state.ResourceFileName->empty()) {
    Fail(notes.level_file, 0,
         "no resource file is named (no MissionSphere line has a ResourceSphere field)");
  }
  // A missing resource file fails when the resources are read; any other
  // reason not to read it fails here.
  ResourceInput resources;
  const LineContext resource_line{notes.level_file, notes.resource_line};
  MapFileLookup lookup = LookUpMapFile(state.MapDirectory, *state.ResourceFileName);
  // A missing file leaves `path` empty and `reader` null, which is how the next stage learns of
  // it. A name that leaves the folder or matches two files still goes through LocateMapFile and
  // fails there.
  if (lookup.result != MapFileLookup::Result::kMissing) {
    resources.path =
        LocateMapFile(std::move(lookup), *state.ResourceFileName, "resource file", resource_line);
    state.InputFiles.push_back(resources.path);
    resources.reader = OpenMapFile(resources.path, "resource file");
  }

  script.WriteScriptLine("function DetermChunk()");
  script.WriteScriptLine("");
  // Goes over all the slots rather than PlayerCount; a slot whose three coordinates are zero gets
  // no line, which is the case ReadMissionFile warned about.
  for (int k = 0; k < kMaxPlayers; ++k) {
    const PlayerSlot& slot = state.Players[static_cast<std::size_t>(k)];
    if (slot.StartX == 0 && slot.StartY == 0 && slot.StartZ == 0) continue;
    // The script takes the level's Z second and Y third: a start of X 10, Y 20, Z 30 is written as
    // the scaled 10, 30, 20. The heading is the middle angle and is not scaled.
    script.WriteScriptLine("  addPoint(\"StartPos" + FormatScriptNumber(k) + "\", {" +
                           ScaledText(slot.StartX) + ", " + ScaledText(slot.StartZ) + ", " +
                           ScaledText(slot.StartY) + "}, {0, " + FormatScriptNumber(slot.Heading) +
                           ", 0})");
  }
  return resources;
}

}  // namespace quarvel
