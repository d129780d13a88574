// The lines that sum up an Open: the window lists them, the command line
// prints them and the picture's legend shows them.
#ifndef QUARVEL_CONVERSION_SUMMARY_LINES_H_
#define QUARVEL_CONVERSION_SUMMARY_LINES_H_

#include <cstddef>
#include <cstdint>
#include <string>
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
// For the Remastered edition, the line after those: the derelicts placed,
// and those left out with their types, each once in the order first met.
std::string DerelictsSummaryLine(std::int64_t placed, std::int64_t left_out,
                                 const std::vector<std::string>& left_out_types);

// All of them, for a map read to its end.
std::vector<std::string> SummaryLines(std::size_t players, const ResourceCounts& counts);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_SUMMARY_LINES_H_
