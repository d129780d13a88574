// Writes one seed per map folder: its files joined as the conversion
// fuzzer reads them. Usage: make_seeds OUT_DIR LEVEL_FILE...
#include <fstream>
#include <iostream>

#include "fuzz/whole_pass_property.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: make_seeds OUT_DIR LEVEL_FILE...\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path level = argv[i];
    const auto name = level.parent_path().filename().string() + ".seed";
    std::ofstream(out / name, std::ios::binary) << quarvel::fuzz::JoinMapFiles(level);
  }
  return 0;
}
