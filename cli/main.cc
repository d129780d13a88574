// quarvel-convert: converts Homeworld maps from the command line.
#include <string>
#include <string_view>
#include <vector>

#include "cli/converter.h"
#include "cli/options.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "version.h"
#ifdef _WIN32
#include "platform/wide_text.h"
#endif

namespace {

// The arguments as UTF-8, whatever the system's code page.
int Run(const std::vector<std::string>& arguments) {
  using namespace quarvel::cli;
  std::ostream& out = quarvel::platform::StandardOutput();
  std::ostream& err = quarvel::platform::StandardError();
  const std::vector<std::string_view> args(arguments.begin(), arguments.end());
  std::string error;
  const auto options = ParseOptions(args, error);
  if (!options) {
    err << "quarvel-convert: " << error << '\n' << UsageText();
    return kExitUsage;
  }
  if (options->help) {
    out << HelpText();
    return kExitOk;
  }
  if (options->version) {
    out << "quarvel-convert " << quarvel::kVersion << '\n';
    return kExitOk;
  }
  PrepareProcess(*options);
  const int status = RunConverter(quarvel::platform::SystemFileSystem(), *options, out, err,
                                  quarvel::platform::IsTerminal(stderr));
  out.flush();
  return status;
}

}  // namespace

#ifdef _WIN32
// The wide arguments: the narrow ones would lose every letter outside the
// system's code page.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(quarvel::platform::WideToUtf8(argv[i]));
  return Run(arguments);
}
#else
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
