// The command line of quarvel-convert.
#ifndef QUARVEL_CLI_OPTIONS_H_
#define QUARVEL_CLI_OPTIONS_H_

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::cli {

inline constexpr int kMaxJobs = 64;

struct Options {
  // As given; without them the defaults, or with --remastered the map's own.
  std::optional<std::string> background;
  std::optional<std::string> music;
  std::optional<std::filesystem::path> into;  // many maps into one folder
  std::vector<std::filesystem::path> paths;
  std::optional<std::filesystem::path> preview;  // the one map's picture
  bool previews = false;                         // NAME.svg beside each result of --into
  int jobs = 0;             // threads for a map's resource lines; 0 for the default
  bool remastered = false;  // a pack for the Remastered edition's lobby
  bool fill = false;        // every object of every resource volume, as the game places them
  std::string pack;         // the pack's name, with remastered
  bool help = false;
  bool version = false;
};

// The options, or nothing with `error` saying what is wrong.
std::optional<Options> ParseOptions(std::span<const std::string_view> args, std::string& error);

std::string UsageText();
std::string HelpText();

}  // namespace quarvel::cli

#endif  // QUARVEL_CLI_OPTIONS_H_
