#include "conversion/summary_lines.h"

#include <algorithm>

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

void CountLeftOutDerelict(DerelictCounts& counts, std::string_view type) {
  ++counts.left_out;
  std::vector<std::string>& types = counts.left_out_types;
  if (std::find(types.begin(), types.end(), type) != types.end()) return;
  if (types.size() == kMaxListedDerelictTypes) {
    counts.more_types = true;
    return;
  }
  types.emplace_back(type);
}

std::string DerelictsSummaryLine(const DerelictCounts& counts) {
  std::string line = FormatScriptNumber(counts.placed) + " derelicts placed, " +
                     FormatScriptNumber(counts.left_out) + " left out";
  if (counts.left_out_types.empty()) return line;
  line += " (";
  for (std::size_t k = 0; k < counts.left_out_types.size(); ++k) {
    if (k > 0) line += ", ";
    line += counts.left_out_types[k];
  }
  if (counts.more_types) line += ", …";
  return line + ")";
}

std::vector<std::string> SummaryLines(std::size_t players, const ResourceCounts& counts) {
  std::vector<std::string> lines = {PlayersSummaryLine(players)};
  // The temporary vector lives until the loop ends, so its strings can be moved out.
  for (std::string& line : ResourceSummaryLines(counts)) lines.push_back(std::move(line));
  return lines;
}

}  // namespace quarvel
