#include "cli/progress_line.h"

namespace quarvel::cli {

// Short and ASCII, so that it never wraps: a carriage return goes back to
// the start of one screen line only. Blanks wipe it rather than an escape
// sequence, which not every console reads.
void ProgressLine::Show(std::size_t k, std::size_t n) {
  if (!shown_) return;
  const std::string text = "quarvel-convert: map " + std::to_string(k) + " of " + std::to_string(n);
  Clear();
  terminal_ << text << std::flush;
  width_ = text.size();
}

void ProgressLine::Clear() {
  if (width_ == 0) return;
  terminal_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
  width_ = 0;
}

}  // namespace quarvel::cli
