#include "conversion/summary_lines.h"

#include "conversion/script_text.h"

namespace quarvel {

std::string PlayersSummaryLine(std::size_t players) {
  return FormatScriptNumber(players) + " Starting points found";
}

std::vector<std::string> ResourceSummaryLines(const ResourceCounts& counts) {
  return {FormatScriptNumber(counts.asteroids) + " Asteroids found",
          FormatScriptNumber(counts.dust_clouds) + " Dust clouds found",
          FormatScriptNumber(counts.nebulae) + " Nebulas found"};
}

std::string ObjectsSummaryLine(std::int64_t objects) {
  return FormatScriptNumber(objects) + " objects placed";
}

std::string DerelictsSummaryLine(std::int64_t placed, std::int64_t left_out,
                                 const std::vector<std::string>& left_out_types) {
  std::string line = FormatScriptNumber(placed) + " derelicts placed, " +
                     FormatScriptNumber(left_out) + " left out";
  if (left_out_types.empty()) return line;
  line += " (";
  for (std::size_t k = 0; k < left_out_types.size(); ++k) {
    if (k > 0) line += ", ";
    line += left_out_types[k];
  }
  return line + ")";
}

std::vector<std::string> SummaryLines(std::size_t players, const ResourceCounts& counts) {
  std::vector<std::string> lines = {PlayersSummaryLine(players)};
  for (std::string& line : ResourceSummaryLines(counts)) lines.push_back(std::move(line));
  return lines;
}

}  // namespace quarvel
