#include "conversion/level_header.h"

#include "conversion/conversion_error.h"
#include "conversion/record_fields.h"

namespace quarvel {
namespace {

constexpr std::string_view kInfoKey = "; Info:";
constexpr std::string_view kEditorMark = "; MissionMan";
constexpr std::string_view kSphereKey = "MissionSphere";

// The value after `key`: from the first non-blank to the end of the line,
// or nothing when only blanks follow. A tab is a value character.
std::optional<std::string> ValueAfterKey(std::string_view line, std::string_view key) {
  const std::size_t start = line.find_first_not_of(' ', key.size());
  if (start == std::string_view::npos) return std::nullopt;
  return std::string(line.substr(start));
}

void ReadSphere(LevelHeader& header, std::string_view line, const LineContext& where,
                Fields& fields) {
  SplitRecord(line, where, fields);
  for (std::size_t j = 0; j < fields.size(); ++j) {
    if (fields[j] == "ResourceSphere") {
      header.resource_file = {std::string(FieldAt(fields, 8, where)), where.line};
    }
    if (j == 2 && fields[2] == "Mothership") {
      if (header.players.size() == kMaxPlayers) {
        Fail(where.file, where.line, "more than six mothership spheres");
      }
      PlayerSphere& sphere = header.players.emplace_back();
      sphere.line = where.line;
      for (std::size_t axis = 0; axis < 3; ++axis) {
        sphere.position[axis] = FieldInt32(fields, 3 + axis, 0.0, where);
      }
      sphere.mission_file = std::string(FieldAt(fields, 8, where));
    }
  }
}

}  // namespace

LevelHeader ReadLevelHeader(LineReader& level,
                            const std::function<void(std::string_view)>& description) {
  LevelHeader header;
  header.file = level.path();
  const std::array<std::pair<std::string_view, LevelValue*>, 5> value_keys = {{
      {"smZoomMax", &header.zoom_max},
      {"smZoomMin", &header.zoom_min},
      {"smUniverseSizeX", &header.universe_x},
      {"smUniverseSizeY", &header.universe_y},
      {"smUniverseSizeZ", &header.universe_z},
  }};
  std::string line;
  Fields fields;
  while (level.ReadInputLine(line)) {
    const LineContext where = level.where();
    if (where.line == 1 && line.starts_with(kEditorMark)) header.absolute_positions = true;
    if (line.starts_with(kInfoKey)) {
      // The character after the colon is dropped, whatever it is.
      description(line.size() > kInfoKey.size() + 1
                      ? std::string_view(line).substr(kInfoKey.size() + 1)
                      : std::string_view());
    }
    for (const auto& [key, value] : value_keys) {
      if (!line.starts_with(key)) continue;
      if (std::optional<std::string> text = ValueAfterKey(line, key)) {
        *value = {std::move(text), where.line};
      }
    }
    if (line.starts_with(kSphereKey)) ReadSphere(header, line, where, fields);
  }
  return header;
}

}  // namespace quarvel
