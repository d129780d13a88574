// quarvel-convert: converts Homeworld maps from the command line.
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/converter.h"
#include "cli/options.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  using namespace quarvel::cli;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string error;
  const auto options = ParseOptions(args, error);
  if (!options) {
    std::cerr << "quarvel-convert: " << error << '\n' << UsageText();
    return kExitUsage;
  }
  if (options->help) {
    std::cout << HelpText();
    return kExitOk;
  }
  if (options->version) {
    std::cout << "quarvel-convert 1.01\n";
    return kExitOk;
  }
  PrepareProcess(*options);
  return RunConverter(*options, std::cout, std::cerr, quarvel::platform::IsTerminal(stderr));
}
