// The lines that sum up an Open: the window lists them, the command line
// prints them and the picture's legend shows them.
#ifndef QUARVEL_CONVERSION_SUMMARY_LINES_H_
#define QUARVEL_CONVERSION_SUMMARY_LINES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_state.h"

namespace quarvel {

// The players' line comes once the level file is read, the resources'
// lines once every resource line is written: an Open that fails between
// them leaves the players' line alone.
std::string PlayersSummaryLine(std::size_t players);
std::vector<std::string> ResourceSummaryLines(const ResourceCounts& counts);
// With filled volumes, the line after those: how many objects they placed.
std::string ObjectsSummaryLine(std::int64_t objects);
// A derelict left out, of `type`, into `counts`.
void CountLeftOutDerelict(DerelictCounts& counts, std::string_view type);
// For the Remastered edition, the line after those: the derelicts placed,
// and those left out with their types.
std::string DerelictsSummaryLine(const DerelictCounts& counts);

// All of them, for a map read to its end.
std::vector<std::string> SummaryLines(std::size_t players, const ResourceCounts& counts);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_SUMMARY_LINES_H_
