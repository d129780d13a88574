// The property that every input must keep through a whole Open and
// Convert: success with a complete script, or an error with a message and
// the destination untouched; no file left open.
#ifndef QUARVEL_FUZZ_WHOLE_PASS_PROPERTY_H_
#define QUARVEL_FUZZ_WHOLE_PASS_PROPERTY_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/level_check.h"

namespace quarvel::fuzz {

// The input is split at NUL bytes into at most eight files: the level
// file "map.level", "Mothership_0.missphere" to "Mothership_5.missphere",
// and "ResourceSphere_1.missphere"; parts not given are files not there.
// The files live in memory.
class WholePassProperty {
 public:
  explicit WholePassProperty(const std::string& harness_path);

  // Empty when the property holds, else what broke it.
  std::string Check(const std::uint8_t* data, std::size_t size);

 private:
  LevelCheck lua_;
};

// The files an input stands for, joined the same way: for making seeds.
std::string JoinMapFiles(const std::filesystem::path& level_file);

}  // namespace quarvel::fuzz

#endif  // QUARVEL_FUZZ_WHOLE_PASS_PROPERTY_H_
