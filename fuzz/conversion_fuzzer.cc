// A whole Open and Convert of the map that the input stands for.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fuzz/whole_pass_property.h"

namespace {

quarvel::fuzz::WholePassProperty& Property() {
  static auto* property = new quarvel::fuzz::WholePassProperty(QUARVEL_LEVEL_HARNESS);
  return *property;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = Property().Check(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "property broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
