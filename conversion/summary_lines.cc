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

std::vector<std::string> SummaryLines(std::size_t players, const ResourceCounts& counts) {
  std::vector<std::string> lines = {PlayersSummaryLine(players)};
  for (std::string& line : ResourceSummaryLines(counts)) lines.push_back(std::move(line));
  return lines;
}

}  // namespace quarvel
