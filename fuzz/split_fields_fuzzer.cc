// SplitFields with any text, delimiter and limit.
#include <cstdio>
#include <cstdlib>

#include "fuzz/properties.h"

// Prints the reason before aborting, because libFuzzer treats the abort as a crash and saves the
// input that caused it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = quarvel::fuzz::CheckSplitFieldsProperty(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "property broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
