#include "cli/map_jobs.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <map>
#include <system_error>
#include <utility>

#include "conversion/line_io.h"
#include "conversion/map_files.h"
#include "conversion/pass_files.h"

namespace quarvel::cli {
namespace {

namespace fs = std::filesystem;

// `path` as one spelling of its file, for comparing: the links of the part
// that exists resolved, the rest taken by its name, as
// std::filesystem::weakly_canonical gives it on the disk.
fs::path Normal(platform::FileSystem& files, const fs::path& path) {
  const fs::path absolute = Absolute(path);
  fs::path head = absolute;
  fs::path tail;
  std::error_code ec;
  while (head.has_relative_path() && files.Status(head, ec).type == platform::FileType::kNone &&
         !ec) {
    tail = tail.empty() ? head.filename() : head.filename() / tail;
    head = head.parent_path();
  }
  if (ec) return absolute.lexically_normal();
  fs::path normal = files.ResolveLinks(head, ec);
  if (ec) return absolute.lexically_normal();
  return tail.empty() ? normal : (normal / tail).lexically_normal();
}

MapJob Refused(const fs::path& file, std::string reason) {
  return {file, {}, ConversionError{file, 0, std::move(reason)}};
}

// Whether the level file is a Homeworld 2 script; one that cannot be read
// is left to the conversion, which says why.
bool IsHomeworld2Script(platform::FileSystem& files, const fs::path& level) {
  std::error_code ec;
  auto file = files.OpenForReading(level, ec);
  if (!file) return false;
  LineReader reader(std::move(file), level);
  try {
    return IsHomeworld2Script(reader);
  } catch (const ConversionFailure&) {
    return false;
  }
}

// The level files under `top`, each with its result under `into`. A folder
// or entry that cannot be read becomes a failed job of its own and the walk
// goes on. Symbolic links to folders are not followed (a link can lead back
// up the tree), and a note says so. The output folder, when it lies inside
// `top`, is walked for maps too: the scripts of an earlier run in it are
// known before the run starts, so that new results may replace them.
void CollectFolder(platform::FileSystem& files, const fs::path& top, const fs::path& into,
                   std::vector<MapJob>& jobs, Notes& notes) {
  std::vector<MapJob> found;
  // And whether in the output folder: the top too, for a run into the
  // folder it reads.
  std::vector<std::pair<fs::path, bool>> pending{{top, files.SameFile(top, into)}};
  while (!pending.empty()) {
    const auto [folder, in_output] = std::move(pending.back());
    pending.pop_back();
    std::error_code ec;
    for (const platform::FolderEntry& entry : files.List(folder, ec)) {
      const fs::path& path = entry.path;
      const bool is_folder = entry.status.type == platform::FileType::kFolder;
      if (entry.error) {
        found.push_back(Refused(path, "cannot read: " + entry.error.message()));
      } else if (is_folder && entry.status.link) {
        notes.push_back(Shown(path) + ": skipped: a symbolic link to a folder is not followed");
      } else if (is_folder) {
        pending.emplace_back(path, in_output || files.SameFile(path, into));
      } else if (HasLevelExtension(path)) {
        if (entry.status.type == platform::FileType::kRegular) {
          MapJob& job = found.emplace_back(MapJob{path, into / path.lexically_relative(top), {}});
          job.homeworld2_script = in_output && IsHomeworld2Script(files, path);
        } else if (entry.target_error) {
          found.push_back(
              Refused(path, "cannot read the level file: " + entry.target_error.message()));
        } else {
          notes.push_back(Shown(path) + ": skipped: not a regular file");
        }
      }
    }
    if (ec) found.push_back(Refused(folder, "cannot read the folder: " + ec.message()));
  }
  std::sort(found.begin(), found.end(),
            [](const MapJob& a, const MapJob& b) { return a.level < b.level; });
  std::move(found.begin(), found.end(), std::back_inserter(jobs));
}

std::vector<MapJob> CollectJobs(platform::FileSystem& files, const Options& options, Notes& notes) {
  std::vector<MapJob> jobs;
  if (!options.into && options.remastered) {
    // The pack's folder in place of the result; the map's script is named
    // once its level file is read.
    MapJob job{Absolute(options.paths[0]), {}, std::nullopt};
    const fs::path root = Absolute(options.paths[1]);
    std::error_code ec;
    const platform::FileType type = files.Status(root, ec).type;
    if (type != platform::FileType::kNone && type != platform::FileType::kFolder) {
      job.failure = ConversionError{root, 0, "the pack's folder is a file, not a folder"};
    }
    if (options.preview) job.preview = Absolute(*options.preview);
    jobs.push_back(std::move(job));
    return jobs;
  }
  if (!options.into) {
    MapJob job{Absolute(options.paths[0]), {}, std::nullopt};
    if (!WritesToStandardOutput(options)) {
      job.output = Absolute(options.paths[1]);
      // Checked before anything is made, so no folder of that name is left.
      std::error_code ec;
      if (job.output.filename().empty() ||
          files.Status(job.output, ec).type == platform::FileType::kFolder) {
        job.failure = ConversionError{job.output, 0, "the destination names a folder, not a file"};
      }
    }
    if (options.preview) job.preview = Absolute(*options.preview);
    jobs.push_back(std::move(job));
    return jobs;
  }
  const fs::path into = Absolute(*options.into);
  for (std::size_t input = 0; input < options.paths.size(); ++input) {
    const fs::path path = Absolute(options.paths[input]);
    const std::size_t before = jobs.size();
    std::error_code ec;
    const platform::FileStatus status = files.Status(path, ec);
    if (status.type == platform::FileType::kFolder) {
      CollectFolder(files, path, into, jobs, notes);
      // A mistyped or empty folder is no success.
      if (jobs.size() == before) jobs.push_back(Refused(path, "no level file in this folder"));
    } else if (status.type != platform::FileType::kNone) {
      jobs.push_back({path, into / path.filename(), std::nullopt});
    } else {
      jobs.push_back(Refused(path, "no such level file or folder"));
    }
    for (std::size_t k = before; k < jobs.size(); ++k) jobs[k].input = input;
  }
  return jobs;
}

// A picture never lands on the map's own files, on its result or lobby
// picture, on another map's, or on the pack's list, which is saved last.
void CheckPreviews(platform::FileSystem& files, const Options& options, std::vector<MapJob>& jobs) {
  std::set<fs::path> taken;
  for (const MapJob& job : jobs) {
    taken.insert(Normal(files, job.level));
    if (!job.output.empty()) taken.insert(Normal(files, job.output));
    if (!job.thumbnail.empty()) taken.insert(Normal(files, job.thumbnail));
  }
  const std::optional<fs::path> list =
      options.remastered ? std::optional(Normal(files, PackListFile(options))) : std::nullopt;
  for (MapJob& job : jobs) {
    if (job.failure || job.preview.empty()) continue;
    std::error_code ec;
    const fs::path preview = Normal(files, job.preview);
    if (job.preview.filename().empty() ||
        files.Status(job.preview, ec).type == platform::FileType::kFolder) {
      job.failure = ConversionError{job.preview, 0, "the preview names a folder, not a file"};
    } else if (preview == list) {
      job.failure = ConversionError{
          job.level, 0, "the preview would overwrite the pack's list: " + PathText(job.preview)};
    } else if (!taken.insert(preview).second) {
      job.failure = ConversionError{
          job.level, 0,
          "the preview would overwrite a level file or a result: " + PathText(job.preview)};
    }
  }
}

// The first name from `into` down to `file` that is a symbolic link, or
// nothing: a result saved there would be written into whatever it names,
// an input of this very run included.
std::optional<fs::path> LinkOnTheWay(platform::FileSystem& files, const fs::path& into,
                                     const fs::path& file) {
  fs::path at = into;
  for (const fs::path& part : file.lexically_relative(into)) {
    at /= part;
    std::error_code ec;
    const platform::FileStatus status = files.Status(at, ec);
    if (status.link) return at;
    if (status.type == platform::FileType::kNone) break;
  }
  return std::nullopt;
}

// Refuses a result that would land on an input or on an earlier result, or
// that would be written through a symbolic link in the output folder.
void CheckOutputs(platform::FileSystem& files, const fs::path& into, std::vector<MapJob>& jobs) {
  std::set<fs::path> inputs;
  for (const MapJob& job : jobs) {
    if (!job.homeworld2_script) inputs.insert(Normal(files, job.level));
  }
  std::set<fs::path> outputs;
  for (MapJob& job : jobs) {
    if (job.failure || job.homeworld2_script) continue;
    const fs::path output = Normal(files, job.output);
    std::optional<fs::path> link = LinkOnTheWay(files, into, job.output);
    for (const fs::path& also : {job.preview, job.thumbnail}) {
      if (!link && !also.empty()) link = LinkOnTheWay(files, into, also);
    }
    if (link) {
      job.failure = ConversionError{
          job.level, 0,
          "the result would be written through a symbolic link in the output folder: " +
              PathText(*link)};
    } else if (inputs.count(output) != 0) {
      job.failure = ConversionError{
          job.level, 0,
          "the result would overwrite a level file being converted: " + PathText(job.output)};
    } else if (!outputs.insert(output).second) {
      job.failure = ConversionError{
          job.level, 0,
          "the result would overwrite the result of an earlier map: " + PathText(job.output)};
    }
  }
}

// A level file named twice, by any spelling or link: plain results refuse
// the second as a result onto the first's, but a pack would list the map
// twice under two names.
void RefuseRepeats(platform::FileSystem& files, std::vector<MapJob>& jobs) {
  std::map<fs::path, fs::path> levels;  // each level file, by its first job's name
  for (MapJob& job : jobs) {
    if (job.failure || job.homeworld2_script) continue;
    const auto [first, added] = levels.try_emplace(Normal(files, job.level), job.level);
    if (!added) {
      job.failure = ConversionError{
          job.level, 0, "the level file was named already in this run: " + PathText(first->second)};
    }
  }
}

// Names each map's script in the pack after the title its level file
// gives, read ahead so that the script is written in place as any result
// is. A level file that cannot be read fails here as the conversion would.
void NamePackScripts(platform::FileSystem& files, const Options& options,
                     std::vector<MapJob>& jobs) {
  const fs::path root = PackRoot(options);
  PackNames names;
  for (MapJob& job : jobs) {
    if (job.failure || job.homeworld2_script) continue;
    std::optional<LevelHeader> level;
    job.failure = Attempt(job.level, [&] {
      LineReader reader = PassFiles(files, {}).OpenLevelFile(job.level);
      level = ReadLevelHeader(
          reader, [](std::string_view) {}, GameEdition::kRemastered);
    });
    if (job.failure) continue;
    job.entry = MakePackEntry(*level, PathText(job.level.stem()), names);
    job.title = level->title;
    job.description = level->description;
    job.output = root / PackScriptFile(options.pack, job.entry->name);
    job.thumbnail = root / PackThumbnailFile(options.pack, job.entry->name);
  }
}

// With --previews, NAME.svg beside each result.
void AddPreviews(std::vector<MapJob>& jobs) {
  for (MapJob& job : jobs) {
    if (!job.failure && !job.homeworld2_script) {
      job.preview = fs::path(job.output).replace_extension(".svg");
    }
  }
}

}  // namespace

std::string Shown(const fs::path& path) { return EscapeControlBytes(PathText(path)); }

bool WritesToStandardOutput(const Options& options) {
  return !options.remastered && !options.into && options.paths.size() == 2 &&
         options.paths[1] == "-";
}

GameEdition EditionOf(const Options& options) {
  return options.remastered ? GameEdition::kRemastered : GameEdition::kHomeworld2;
}

// The standard library sees no root in a Windows long-path name and would
// put the current drive before it.
fs::path Absolute(const fs::path& path) {
#ifdef _WIN32
  const std::wstring_view text = path.native();
  if (text.starts_with(L"\\\\?\\") || text.starts_with(L"\\\\.\\")) return path;
#endif
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
#if !defined(_WIN32) && defined(PATH_MAX)
  // Under a current folder deeper than the system can name whole, a
  // relative name is the only one that opens.
  if (!ec && absolute.native().size() >= PATH_MAX) return path;
#endif
  return ec ? path : absolute;
}

fs::path PackRoot(const Options& options) {
  return Absolute(options.into ? *options.into : options.paths[1]);
}

fs::path PackListFile(const Options& options) {
  return PackRoot(options) / PackLevelsFile(options.pack);
}

std::optional<ConversionError> RefusePackList(platform::FileSystem& files, const Options& options,
                                              const std::vector<MapJob>& jobs) {
  const fs::path list = PackListFile(options);
  if (const std::optional<fs::path> link = LinkOnTheWay(files, PackRoot(options), list)) {
    return ConversionError{
        list, 0,
        "the pack's list would be written through a symbolic link in the output folder: " +
            PathText(*link)};
  }
  const fs::path normal = Normal(files, list);
  for (const MapJob& job : jobs) {
    if (!job.homeworld2_script && Normal(files, job.level) == normal) {
      return ConversionError{list, 0,
                             "the pack's list would overwrite a level file being converted"};
    }
  }
  std::error_code ec;
  if (files.Status(list, ec).type == platform::FileType::kFolder) {
    return ConversionError{list, 0, "the pack's list names a folder, not a file"};
  }
  return std::nullopt;
}

bool IsTheNamedMap(const MapJob& job, const LevelHeader& level) {
  return static_cast<int>(level.players.size()) == job.entry->max_players &&
         level.title == job.title && level.description == job.description;
}

int UnlistedScripts(platform::FileSystem& files, const fs::path& folder,
                    const std::set<fs::path>& written) {
  int count = 0;
  std::error_code ec;
  for (const platform::FolderEntry& entry : files.List(folder, ec)) {
    if (HasLevelExtension(entry.path) && entry.status.type == platform::FileType::kRegular &&
        written.count(entry.path.filename()) == 0) {
      ++count;
    }
  }
  return count;
}

std::vector<MapJob> PlanJobs(platform::FileSystem& files, const Options& options, Notes& notes) {
  std::vector<MapJob> jobs = CollectJobs(files, options, notes);
  if (options.remastered) {
    // Before the names are given, so that a repeat takes none.
    RefuseRepeats(files, jobs);
    NamePackScripts(files, options, jobs);
  }
  if (options.previews) AddPreviews(jobs);
  // One map's own files are refused once the map is read, which names them.
  if (options.into || options.remastered) CheckOutputs(files, PackRoot(options), jobs);
  CheckPreviews(files, options, jobs);
  return jobs;
}

}  // namespace quarvel::cli
