// The maps of a run and where each one's results go, planned and checked
// against each other before the first is converted. Only the file system
// they are handed is asked what is on the disk.
#ifndef QUARVEL_CLI_MAP_JOBS_H_
#define QUARVEL_CLI_MAP_JOBS_H_

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/options.h"
#include "conversion/conversion_error.h"
#include "conversion/game_edition.h"
#include "conversion/level_header.h"
#include "conversion/remastered_pack.h"
#include "platform/file_system.h"

namespace quarvel::cli {

struct MapJob {
  std::filesystem::path level;
  std::filesystem::path output;            // empty for standard output
  std::optional<ConversionError> failure;  // set when the job cannot run at all
  std::filesystem::path preview = {};      // the picture's file, when one is asked for
  std::filesystem::path thumbnail = {};  // with --remastered, the lobby's picture beside the script
  bool homeworld2_script = false;        // skipped at its turn, with a note
  std::size_t input = 0;                 // the PATH it was found under
  // With --remastered: the map's entry in the pack's list, and what its
  // level file said when the entry was made.
  std::optional<PackEntry> entry = {};
  std::optional<std::string> title = {};
  std::optional<std::string> description = {};
};

// Notes on what a run leaves out, and why; printed before the first map.
using Notes = std::vector<std::string>;

// A path for a line of our own output: a folder name from a stranger's
// archive must not reach the terminal as escape sequences.
std::string Shown(const std::filesystem::path& path);

bool WritesToStandardOutput(const Options& options);
GameEdition EditionOf(const Options& options);

// `path` made absolute by the name alone; a Windows long-path name such as
// \\?\C:\Maps is taken as it is.
std::filesystem::path Absolute(const std::filesystem::path& path);

// The folder that a pack goes into: --into's, or the one map's PACK_DIR.
std::filesystem::path PackRoot(const Options& options);

// The pack's list, LevelData/Multiplayer/NAME.levels in that folder.
std::filesystem::path PackListFile(const Options& options);

// Every map that `options` name, each with its result and picture, in run
// order. A job that cannot run carries its failure: a folder for a file, a
// result onto an input or onto another's result, a link on the way into the
// output folder, a pack script's level file that cannot be read, a level
// file that a pack run names twice, a picture onto the pack's list.
std::vector<MapJob> PlanJobs(platform::FileSystem& files, const Options& options, Notes& notes);

// Why the pack's list of `jobs` may not be saved where it goes, checked as
// each result is before any map is read: a symbolic link on the way from
// the pack's folder, a level file of the run there, a folder there.
// Nothing when it may.
std::optional<ConversionError> RefusePackList(platform::FileSystem& files, const Options& options,
                                              const std::vector<MapJob>& jobs);

// Whether the map just converted is the one its pack entry was made from:
// a level file changed between the two reads would list a wrong map.
bool IsTheNamedMap(const MapJob& job, const LevelHeader& level);

// Scripts in the pack's `folder` that this run did not write (`written`,
// by file name), and that its list therefore leaves out.
int UnlistedScripts(platform::FileSystem& files, const std::filesystem::path& folder,
                    const std::set<std::filesystem::path>& written);

}  // namespace quarvel::cli

#endif  // QUARVEL_CLI_MAP_JOBS_H_
