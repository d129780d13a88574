#include "cli/run_tally.h"

#include <algorithm>
#include <vector>

namespace quarvel::cli {

std::string FailureKind(std::string_view reason) {
  // What follows ": " or the first quote names the file or value.
  std::size_t end = std::min(reason.find(": "), reason.find(" \""));
  // npos is the largest size, so the minimum is npos only when neither mark occurs; the whole
  // reason is then the kind.
  if (end == std::string_view::npos) end = reason.size();
  return std::string(reason.substr(0, end));
}

std::string RunTally::Line() const {
  int failed = 0;
  std::vector<std::pair<std::string, int>> kinds(failed_.begin(), failed_.end());
  for (const auto& kind : kinds) failed += kind.second;
  std::stable_sort(kinds.begin(), kinds.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string line =
      std::to_string(converted_) + (converted_ == 1 ? " map" : " maps") + " converted, ";
  if (list_not_saved_) {
    line +=
        std::string(converted_ == 1 ? "not" : "none") + " listed (the pack's list was not saved), ";
  }
  if (skipped_ > 0) {
    line += std::to_string(skipped_) + " Homeworld 2 " + (skipped_ == 1 ? "script" : "scripts") +
            " skipped, ";
  }
  line += std::to_string(failed) + " failed";
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    line += k == 0 ? ": " : ", ";
    line += std::to_string(kinds[k].second) + " " + kinds[k].first;
  }
  return line;
}

}  // namespace quarvel::cli
