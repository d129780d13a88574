// A program for the tests of starting programs: it writes the file "started"
// beside itself and ends.
#include <fstream>

#include "platform/env.h"

int main() {
  std::ofstream(quarvel::platform::Env::Default().ProgramFolder() / "started") << "started\n";
  return 0;
}
