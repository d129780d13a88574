// Runs the conversions that a quarvel-convert command line asks for.
#ifndef QUARVEL_CLI_CONVERTER_H_
#define QUARVEL_CLI_CONVERTER_H_

#include <ostream>

#include "cli/options.h"

namespace quarvel::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitMapFailed = 1;
inline constexpr int kExitUsage = 2;

// Summary lines go to `out`, failures to `err`; `progress` adds "map k of
// n" lines to `err`. Returns the exit status.
int RunConverter(const Options& options, std::ostream& out, std::ostream& err, bool progress);

}  // namespace quarvel::cli

#endif  // QUARVEL_CLI_CONVERTER_H_
