#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quarvel::cli {
namespace {

TEST(ProgressLine, EachLineIsWipedWithAsManyBlanksBeforeTheNext) {
  std::ostringstream terminal;
  {
    ProgressLine progress(terminal, true);
    progress.Show(9, 10);
    progress.Show(10, 10);
    progress.Clear();
    progress.Clear();  // nothing shown: nothing to wipe
    progress.Show(1, 2);
  }  // and wiped when it goes
  const std::string nine = "quarvel-convert: map 9 of 10";
  const std::string ten = "quarvel-convert: map 10 of 10";
  const std::string one = "quarvel-convert: map 1 of 2";
  const auto wipe = [](const std::string& line) {
    return "\r" + std::string(line.size(), ' ') + "\r";
  };
  EXPECT_EQ(terminal.str(), nine + wipe(nine) + ten + wipe(ten) + one + wipe(one));
}

TEST(ProgressLine, NotShownWritesNothing) {
  std::ostringstream terminal;
  ProgressLine progress(terminal, false);
  progress.Show(1, 2);
  progress.Clear();
  EXPECT_EQ(terminal.str(), "");
}

}  // namespace
}  // namespace quarvel::cli
