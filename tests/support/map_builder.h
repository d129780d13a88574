// A small map made by a test: its files by name, with their bytes, written
// into a scratch folder of its own or into any folder.
#ifndef QUARVEL_TESTS_SUPPORT_MAP_BUILDER_H_
#define QUARVEL_TESTS_SUPPORT_MAP_BUILDER_H_

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "tests/test_support.h"

namespace quarvel::testing {

class MapBuilder {
 public:
  // `name` is relative to the map's folder and may name folders on the way.
  MapBuilder& File(const std::filesystem::path& name, std::string bytes) {
    files_[name] = std::move(bytes);
    return *this;
  }
  // The level file, which the files so far are written beside in the
  // scratch folder: its path there, to open.
  std::filesystem::path Level(std::string bytes, const std::filesystem::path& name = "map.level") {
    level_ = name;
    File(name, std::move(bytes));
    WriteInto(folder());
    return level();
  }

  // Every file under `folder`, the folders on the way made.
  void WriteInto(const std::filesystem::path& folder) const {
    for (const auto& [name, bytes] : files_) WriteFile(folder / name, bytes);
  }

  const std::map<std::filesystem::path, std::string>& files() const { return files_; }
  // Made at its first use.
  const std::filesystem::path& folder() const {
    if (!scratch_) scratch_ = std::make_unique<ScratchDir>();
    return scratch_->path();
  }
  std::filesystem::path level() const { return folder() / level_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const {
    return folder() / name;
  }

 private:
  std::map<std::filesystem::path, std::string> files_;
  std::filesystem::path level_ = "map.level";
  mutable std::unique_ptr<ScratchDir> scratch_;
};

// A level file's resource sphere and one mothership sphere for each of
// `players` players: player k's mission file is "mK.missphere", its sphere
// at x = 1000 (k + 1).
inline std::string MothershipSpheres(int players) {
  std::string spheres = "MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?\r\n";
  for (int k = 0; k < players; ++k) {
    spheres += "MissionSphere    " + std::to_string(k) + ",R1,Mothership," +
               std::to_string(1000 * (k + 1)) + ",0,0,30000,0,m" + std::to_string(k) +
               ".missphere,0\r\n";
  }
  return spheres;
}

}  // namespace quarvel::testing

#endif  // QUARVEL_TESTS_SUPPORT_MAP_BUILDER_H_
