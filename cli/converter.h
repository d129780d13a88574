// Runs the conversions that a quarvel-convert command line asks for.
#ifndef QUARVEL_CLI_CONVERTER_H_
#define QUARVEL_CLI_CONVERTER_H_

#include <ostream>

#include "cli/options.h"
#include "platform/file_system.h"

namespace quarvel::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitMapFailed = 1;
inline constexpr int kExitUsage = 2;

// Settles, once before RunConverter, how the process meets interruptions
// and a standard output that goes away: an interrupted run leaves nothing
// behind, and a failed write is reported instead of ending the process.
void PrepareProcess(const Options& options);

// Reads and writes through `files`. Summary lines go to `out`, failures to `err`. One map gives
// its summary lines; with --into each map that converts gives one line, its result's path and its
// summary, and each that fails only its failure. `progress_shown` adds a "map k of n" line to
// `err`, wiped again before anything else is written. With OUTPUT_FILE "-" the script goes to
// `out` and the summary lines to `err`. A failed write to `out` ends the run. Returns the exit
// status.
int RunConverter(platform::FileSystem& files, const Options& options, std::ostream& out,
                 std::ostream& err, bool progress_shown);

}  // namespace quarvel::cli

#endif  // QUARVEL_CLI_CONVERTER_H_
