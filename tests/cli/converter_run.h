// One run of the converter in the test's own process, with its two
// streams kept.
#ifndef QUARVEL_TESTS_CLI_CONVERTER_RUN_H_
#define QUARVEL_TESTS_CLI_CONVERTER_RUN_H_

#include <sstream>
#include <string>

#include "cli/converter.h"

namespace quarvel::testing {

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

inline RunResult Convert(const cli::Options& options) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = cli::RunConverter(platform::SystemFileSystem(), options, out, err, false);
  return {status, out.str(), err.str()};
}

}  // namespace quarvel::testing

#endif  // QUARVEL_TESTS_CLI_CONVERTER_RUN_H_
