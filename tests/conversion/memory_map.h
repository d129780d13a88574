// A small map whose files live in memory, and one run of the program over
// it, for the tests of each stage.
#ifndef QUARVEL_TESTS_CONVERSION_MEMORY_MAP_H_
#define QUARVEL_TESTS_CONVERSION_MEMORY_MAP_H_

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "conversion/conversion_pass.h"
#include "conversion/export_pass.h"
#include "platform/memory_file_system.h"
#include "tests/support/map_builder.h"

namespace quarvel::testing {

class MemoryMap;

// A level file of a MemoryMap, to open.
struct MapLevel {
  const MemoryMap* map;
  std::filesystem::path path;
};

// The one map builder with its files kept in memory, under "map/", for a
// MemorySession to open: nothing is written to the disk.
class MemoryMap : public MapBuilder {
 public:
  MemoryMap& File(const std::filesystem::path& name, std::string bytes) {
    MapBuilder::File(name, std::move(bytes));
    return *this;
  }
  MapLevel Level(std::string bytes, const std::filesystem::path& name = "map.level") {
    File(name, std::move(bytes));
    return {this, std::filesystem::path("map") / name};
  }
};

// One run of the program, its files in memory: the map's as they are when
// it is opened.
struct MemorySession {
  ConversionState state;
  RandomSource random;
  std::vector<std::string> summary;
  platform::MemoryFileSystem files;
  std::filesystem::path working_file = "output.tmp";
  GameEdition edition = GameEdition::kHomeworld2;
  ResourcePassOptions options = {};
  MapListener* listener = nullptr;

  std::optional<ConversionError> Open(const MapLevel& level) {
    for (const auto& [name, bytes] : level.map->files()) files.Add("map" / name, bytes);
    PassFiles pass_files(files, {working_file});
    return RunConversionPass(pass_files, state, random, level.path, summary, options, listener,
                             edition);
  }
  std::optional<ConversionError> Convert(const std::filesystem::path& destination,
                                         std::string_view background = "black",
                                         std::string_view music = "amb_01") {
    return RunExportPass(files, state, background, music, destination);
  }
  std::string Script() const { return files.Contents(working_file).value_or(""); }
};

inline constexpr const char* kSpheres =
    "MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?\r\n"
    "MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0\r\n";
inline constexpr const char* kBounds = "smUniverseSizeY    100\r\n";
inline constexpr const char* kMothership = "Ships,1000,200,-300,90,R1,Mothership\r\n";
// A mothership whose start is the origin: no addPoint line, so the
// resource lines follow "function DetermChunk()" directly.
inline constexpr const char* kMothershipAtOrigin = "Ships,0,0,0,0,R1,Mothership\r\n";

// A one-player map whose level file, mission file and resource file the
// test may each replace.
template <typename Map>
auto SimpleMap(Map& map, const std::string& level_extra = "",
               const std::string& mission = kMothership, const std::string& resources = "") {
  map.File("m0.missphere", mission).File("res.missphere", resources);
  return map.Level(std::string(kSpheres) + kBounds + level_extra);
}

// The text between `from` and the next `to`.
inline std::string Between(const std::string& script, const std::string& from,
                           const std::string& to) {
  const auto begin = script.find(from);
  const auto end = script.find(to, begin);
  return begin == std::string::npos || end == std::string::npos
             ? "<missing>"
             : script.substr(begin + from.size(), end - begin - from.size());
}

}  // namespace quarvel::testing

#endif  // QUARVEL_TESTS_CONVERSION_MEMORY_MAP_H_
