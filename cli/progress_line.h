// How far a run of many maps has got, on a terminal: one line rewritten in
// place and wiped before anything else is written, so that it never stays
// among the lines that name the maps.
#ifndef QUARVEL_CLI_PROGRESS_LINE_H_
#define QUARVEL_CLI_PROGRESS_LINE_H_

#include <cstddef>
#include <ostream>
#include <string>

namespace quarvel::cli {

class ProgressLine {
 public:
  // Writes nothing at all unless `shown`.
  ProgressLine(std::ostream& terminal, bool shown) : terminal_(terminal), shown_(shown) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() { Clear(); }

  // "quarvel-convert: map k of n", left without a line end.
  void Show(std::size_t k, std::size_t n);
  // Wipes the line, if one is shown, and leaves the cursor where it began.
  void Clear();

 private:
  std::ostream& terminal_;
  bool shown_;
  std::size_t width_ = 0;  // of the line on the terminal now; 0 for none
};

}  // namespace quarvel::cli

#endif  // QUARVEL_CLI_PROGRESS_LINE_H_
