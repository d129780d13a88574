#include "cli/options.h"

#include <charconv>

#include "conversion/conversion_error.h"
#include "conversion/game_edition.h"
#include "conversion/map_files.h"
#include "conversion/remastered_pack.h"
#include "conversion/script_choices.h"

namespace quarvel::cli {
namespace {

// Appends each choice as " name,", so that calls can be chained on one list. `left_out` names a
// choice to pass over.
template <std::size_t N>
void AddChoices(std::string& list, const std::array<std::string_view, N>& choices,
                std::string_view left_out = {}) {
  for (std::string_view choice : choices) {
    if (choice == left_out) continue;
    // The space and comma are part of the search so that only a whole name counts as already
    // listed: with " ab," in the list, "b" is still added, while a second "ab" is not.
    if (list.find(std::string(" ") + std::string(choice) + ",") != std::string::npos) continue;
    list += " ";
    list += choice;
    list += ",";
  }
}

// The result keeps its leading space, as in " a, b", so callers put it straight after a colon. The
// array must hold at least one name, since pop_back on an empty string is undefined.
template <std::size_t N>
std::string ListChoices(const std::array<std::string_view, N>& choices) {
  std::string list;
  AddChoices(list, choices);
  list.pop_back();
  return list;
}

// For the Remastered edition the list is the shared names without the missing one, followed by
// that edition's own. A name found in both arrays appears once, because the second AddChoices call
// sees what the first one wrote.
std::string ListBackgrounds(GameEdition edition) {
  if (edition == GameEdition::kHomeworld2) return ListChoices(kBackgrounds);
  std::string list;
  AddChoices(list, kBackgrounds, kBackgroundMissingFromRemastered);
  AddChoices(list, kRemasteredOnlyBackgrounds);
  list.pop_back();
  return list;
}

// Why `name` is no background of `edition`, or nothing when it is one.
std::optional<std::string> BackgroundError(GameEdition edition, const std::string& name) {
  // Once this test has failed, the two cases below pick out names that exist but belong to the
  // other edition, so that the user learns more than "unknown".
  if (IsBackgroundOf(edition, name)) return std::nullopt;
  const std::string shown = "\"" + EscapeControlBytes(name) + "\"";
  if (edition == GameEdition::kHomeworld2 && IsChoice(kRemasteredOnlyBackgrounds, name)) {
    return "background " + shown + " is the Remastered edition's: it needs --remastered";
  }
  if (edition == GameEdition::kRemastered && name == kBackgroundMissingFromRemastered) {
    return "background " + shown +
           " does not work in the Remastered edition; valid names with --remastered:" +
           ListBackgrounds(edition);
  }
  return "unknown background " + shown + "; valid names:" + ListBackgrounds(edition);
}

// "--name VALUE" or "--name=VALUE"; advances `i` past what it took.
std::optional<std::string> TakeValue(std::span<const std::string_view> args, std::size_t& i,
                                     std::string_view name, std::string& error) {
  const std::string_view arg = args[i];
  // Relies on IsOption having matched `name`, so an '=' right after it starts the value. For
  // "--jobs=4" the name has 6 characters, arg[6] is '=' and the value starts at 7. "--jobs="
  // yields an empty value, not an error; refusing that is up to the caller.
  if (arg.size() > name.size() && arg[name.size()] == '=') {
    return std::string(arg.substr(name.size() + 1));
  }
  if (i + 1 >= args.size()) {
    error = std::string(name) + " needs a value";
    return std::nullopt;
  }
  // The next argument is taken whatever it looks like, even with a leading dash. Moving `i` here
  // keeps the caller's loop from reading the value again as a path or an option.
  return std::string(args[++i]);
}

// Arguments are UTF-8 on every system; on Windows the program makes them so.
std::filesystem::path PathFromArgument(std::string_view arg) {
  // A path built from char8_t text is read as UTF-8 on every platform, whereas plain char text
  // would be read in the system's narrow encoding on Windows.
  return std::filesystem::path(std::u8string(arg.begin(), arg.end()));
}

// `words` in lines of at most kHelpWidth columns, each after `indent` blanks,
// for the column of --help's explanations.
constexpr std::size_t kHelpWidth = 80;
constexpr std::size_t kHelpIndent = 26;

std::string HelpColumn(std::string_view words) {
  std::string text;
  std::size_t column = 0;
  while (!words.empty()) {
    const std::size_t start = words.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    words.remove_prefix(start);
    const std::string_view word = words.substr(0, words.find(' '));
    words.remove_prefix(word.size());
    if (column > 0 && column + 1 + word.size() > kHelpWidth) {
      text += '\n';
      column = 0;
    }
    if (column == 0) {
      text += std::string(kHelpIndent, ' ');
      column = kHelpIndent;
    } else {
      text += ' ';
      ++column;
    }
    text += word;
    column += word.size();
  }
  return text + '\n';
}

// Requires the name to end or be followed by '='. That keeps "--previews" from being taken for
// "--preview": the character at index 9 is 's'.
bool IsOption(std::string_view arg, std::string_view name) {
  return arg == name ||
         (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

}  // namespace

std::optional<Options> ParseOptions(std::span<const std::string_view> args, std::string& error) {
  Options options;
  options.pack = std::string(kDefaultPackName);
  bool pack_given = false;
  bool only_paths = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (only_paths || arg == "-" || !arg.starts_with("-")) {
      options.paths.push_back(PathFromArgument(arg));
    } else if (arg == "--") {
      only_paths = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (IsOption(arg, "--background")) {
      auto value = TakeValue(args, i, "--background", error);
      if (!value) return std::nullopt;
      options.background = *value;
    } else if (IsOption(arg, "--music")) {
      auto value = TakeValue(args, i, "--music", error);
      if (!value) return std::nullopt;
      options.music = *value;
    } else if (IsOption(arg, "--jobs")) {
      auto value = TakeValue(args, i, "--jobs", error);
      if (!value) return std::nullopt;
      int jobs = 0;
      const char* const end = value->data() + value->size();
      const auto [ptr, ec] = std::from_chars(value->data(), end, jobs);
      if (ec != std::errc() || ptr != end || jobs < 1 || jobs > kMaxJobs) {
        error = "--jobs needs a number from 1 to " + std::to_string(kMaxJobs) + ", not \"" +
                EscapeControlBytes(*value) + "\"";
        return std::nullopt;
      }
      options.jobs = jobs;
    } else if (IsOption(arg, "--into")) {
      auto value = TakeValue(args, i, "--into", error);
      if (!value) return std::nullopt;
      if (value->empty()) {
        error = "--into needs a folder";
        return std::nullopt;
      }
      options.into = PathFromArgument(*value);
    } else if (IsOption(arg, "--preview")) {
      auto value = TakeValue(args, i, "--preview", error);
      if (!value) return std::nullopt;
      if (value->empty()) {
        error = "--preview needs a file name";
        return std::nullopt;
      }
      // A file named "-" is never what was meant, and standard output may
      // already carry the script.
      if (*value == "-") {
        error = "--preview needs a file name; the picture cannot go to standard output";
        return std::nullopt;
      }
      options.preview = PathFromArgument(*value);
    } else if (arg == "--previews") {
      options.previews = true;
    } else if (arg == "--remastered") {
      options.remastered = true;
    } else if (arg == "--fill") {
      options.fill = true;
    } else if (IsOption(arg, "--pack")) {
      auto value = TakeValue(args, i, "--pack", error);
      if (!value) return std::nullopt;
      // The name becomes a folder and a file of the game's data, and stands
      // in the pack's list as it is.
      if (IsWindowsDeviceName(*value)) {
        error = "--pack \"" + *value + "\" " + std::string(kWindowsDeviceNameReason);
        return std::nullopt;
      }
      if (!IsPackName(*value)) {
        error = "--pack needs a plain word of ASCII letters, digits and \"_\" (at most " +
                std::to_string(kMaxPackNameLength) + "), not \"" + EscapeControlBytes(*value) +
                "\"";
        return std::nullopt;
      }
      options.pack = *value;
      pack_given = true;
    } else {
      // Arguments may come from a stranger's file names: no control byte
      // reaches the terminal.
      error = "unknown option: " + EscapeControlBytes(arg);
      return std::nullopt;
    }
  }
  if (options.help || options.version) return options;

  const GameEdition edition =
      options.remastered ? GameEdition::kRemastered : GameEdition::kHomeworld2;
  if (const std::optional<std::string> background_error =
          options.background ? BackgroundError(edition, *options.background) : std::nullopt) {
    error = *background_error;
    return std::nullopt;
  }
  if (options.music && !IsChoice(kMusicTracks, *options.music)) {
    error = "unknown music \"" + EscapeControlBytes(*options.music) +
            "\"; valid names:" + ListChoices(kMusicTracks);
    return std::nullopt;
  }
  if (options.preview && options.into) {
    error = "--preview takes a single map; with --into, --previews writes one beside each result";
    return std::nullopt;
  }
  if (options.previews && !options.into) {
    error = "--previews needs --into; for a single map use --preview FILE.svg";
    return std::nullopt;
  }
  if (pack_given && !options.remastered) {
    error = "--pack names a pack of --remastered";
    return std::nullopt;
  }
  if (options.into) {
    if (options.paths.empty()) {
      error = "--into needs at least one level file or folder";
      return std::nullopt;
    }
  } else if (options.paths.size() != 2) {
    const std::string expected =
        options.remastered ? "LEVEL_FILE and PACK_DIR" : "LEVEL_FILE and OUTPUT_FILE";
    error = "expected " + expected;
    if (options.paths.size() > 2) {
      // The first one too many says which: often a name with a blank that
      // lost its quotes, or one map too many for the one-map form.
      const std::size_t more = options.paths.size() - 3;
      error = "too many arguments: \"" + EscapeControlBytes(PathText(options.paths[2])) + "\"" +
              (more > 0 ? " and " + std::to_string(more) + " more" : "") + " after " + expected +
              "; for many maps use --into DIR PATH...";
    }
    return std::nullopt;
  } else if (options.remastered && options.paths[1] == "-") {
    error = "--remastered writes a pack, a folder of files: it cannot go to standard output";
    return std::nullopt;
  }
  // A pack is a folder; a name that ends in .level reads as the one
  // script it is not, and would be a folder of that name.
  const std::optional<std::filesystem::path> pack_folder =
      options.into ? options.into : std::optional<std::filesystem::path>(options.paths[1]);
  if (options.remastered && HasLevelExtension(*pack_folder)) {
    error = "PACK_DIR \"" + EscapeControlBytes(PathText(*pack_folder)) +
            "\" ends in .level, but it names a folder: --remastered writes a pack there, "
            "LevelData with the map's script inside";
    return std::nullopt;
  }
  for (const auto& path : options.paths) {
    if (path.empty()) {
      error = "an empty path was given";
      return std::nullopt;
    }
  }
  return options;
}

std::string UsageText() {
  return "usage: quarvel-convert [--background NAME] [--music NAME] [--jobs N] [--fill]\n"
         "                       [--preview FILE.svg] LEVEL_FILE OUTPUT_FILE\n"
         "       quarvel-convert [--background NAME] [--music NAME] [--jobs N] [--fill]\n"
         "                       [--previews] --into DIR PATH...\n"
         "       quarvel-convert --remastered [--pack NAME] [OPTIONS]\n"
         "                       {LEVEL_FILE PACK_DIR | --into PACK_DIR PATH...}\n";
}

std::string HelpText() {
  return UsageText() +
         "\n"
         "Converts Homeworld multiplayer maps into Homeworld 2 level scripts.\n"
         "\n"
         "  LEVEL_FILE OUTPUT_FILE  convert one map: its .level file, with its mission\n"
         "                          and resource files beside it, into OUTPUT_FILE\n"
         "                          (\"-\": the script to standard output, the summary\n"
         "                          to standard error)\n"
         "  --into DIR PATH...      convert many maps: each PATH is a level file or a\n"
         "                          folder searched for *.level files; results go to DIR\n"
         "                          under the same relative paths\n"
         "  --preview FILE.svg      also draw the converted map, from above and from\n"
         "                          the side, into FILE.svg (one map only)\n"
         "  --previews              with --into: also draw each map into NAME.svg\n"
         "                          beside its result\n"
         "  --remastered            write a pack for Homeworld Remastered into PACK_DIR:\n"
         "                          the lobby's list LevelData/Multiplayer/NAME.levels\n"
         "                          and each map, of up to eight players, as\n"
         "                          LevelData/Multiplayer/NAME/<players>p_<title>.level\n"
         "  --fill                  fill each resource volume with every object the game\n"
         "                          places in it, in the mix its .dist file gives, where\n"
         "                          the script otherwise holds one object per volume\n"
         "  --pack NAME             the pack's name, a word of ASCII letters, digits and\n"
         "                          \"_\" (default \"" +
         std::string(kDefaultPackName) +
         "\")\n"
         "  --background NAME       the map's background (default \"black\"):\n" +
         HelpColumn(ListChoices(kBackgrounds)) +
         "                          with --remastered, not planet, and also:\n" +
         HelpColumn(ListChoices(kRemasteredOnlyBackgrounds)) +
         "                          (with --remastered the default is the map's own\n"
         "                          where it names one of these)\n"
         "  --music NAME            the map's music (default \"amb_01\"):\n" +
         HelpColumn(ListChoices(kMusicTracks)) +
         "                          (with --remastered the default is the first game's\n"
         "                          track that the map's SongNumber plays, if any)\n" +
         "  --jobs N                threads for a map's resource lines, 1 to " +
         std::to_string(kMaxJobs) +
         "\n"
         "                          (default: the machine's, at most 8); the result is\n"
         "                          the same for any N\n"
         "  --help                  show this text\n"
         "  --version               show the version\n"
         "\n"
         "Exit status: 0 when every map converted, 1 when a map failed, 2 for a usage\n"
         "error.\n";
}

}  // namespace quarvel::cli
