#include "cli/converter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <set>
#include <system_error>

#include "cli/run_tally.h"
#include "conversion/conversion_pass.h"
#include "conversion/export_pass.h"
#include "conversion/file_replace.h"
#include "conversion/level_header.h"
#include "conversion/line_io.h"
#include "conversion/remastered_pack.h"
#include "platform/file_system.h"
#include "platform/interrupt_cleanup.h"
#include "platform/standard_streams.h"
#include "preview/svg_writer.h"

namespace quarvel::cli {
namespace {

namespace fs = std::filesystem;
using platform::RemoveOnInterrupt;

// A path for a line of our own output: a folder name from a stranger's
// archive must not reach the terminal as escape sequences.
std::string Shown(const fs::path& path) { return EscapeControlBytes(PathText(path)); }

// The folder the system offers for temporary files, for a message when it
// cannot be found.
std::string TemporaryFolderText() {
#ifndef _WIN32
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && *tmpdir != '\0') return EscapeControlBytes(tmpdir);
#endif
  return "the temporary folder";
}

// A private folder for the working file, removed with everything in it,
// also when the run is interrupted. Made only when a map needs it (a script
// for standard output, a result that cannot be written beside its
// destination), so that an unusable temporary folder fails only those.
class ScratchFolder {
 public:
  ScratchFolder() = default;
  ~ScratchFolder() {
    working_file_.reset();
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The working file's name inside the folder, made on the first call;
  // throws ConversionFailure when the folder cannot be made.
  fs::path WorkingFile() {
    if (path_.empty() && error_.empty()) Make();
    if (path_.empty()) Fail({}, 0, error_);
    return path_ / "output.tmp";
  }

 private:
  void Make() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
      error_ = "cannot create a temporary folder in " + TemporaryFolderText() + ": " + ec.message();
      return;
    }
    std::random_device seed;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      fs::path candidate = base / ("quarvel-" + std::to_string(seed()));
      ec.clear();
      if (fs::create_directory(candidate, ec)) {
        path_ = std::move(candidate);
      } else if (ec && ec != std::errc::file_exists) {
        break;  // a full disk or a folder we may not write: no name helps
      }
    }
    if (path_.empty()) {
      error_ = "cannot create a temporary folder in " + Shown(base) + ": " +
               (ec ? ec.message() : "every name tried is taken");
      return;
    }
    remove_on_interrupt_.emplace(path_, RemoveOnInterrupt::Kind::kFolder);
    working_file_.emplace(path_ / "output.tmp");
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace, ec);
  }

  fs::path path_;
  std::string error_;  // why there is no folder, once making it failed
  std::optional<RemoveOnInterrupt> remove_on_interrupt_;
  std::optional<RemoveOnInterrupt> working_file_;
};

// The folders that a result needs, made before its map is read so that the
// result can be written in place. Those made here go again when the map
// fails, and when the run is interrupted (each only when empty).
class ResultFolders {
 public:
  explicit ResultFolders(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path at = folder; !at.empty() && !fs::exists(at, ec) && !ec; at = at.parent_path()) {
      missing.push_back(at);
      if (at == at.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      // "." and ".." are left to the system, which resolves them once the
      // folder before them exists, as mkdir -p does.
      if (it->filename() == "." || it->filename() == "..") continue;
      if (!fs::create_directory(*it, ec)) break;  // the save will say why
      made_.push_back(*it);
    }
    // The deepest first, so that an interruption removes it before its parent.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      remove_on_interrupt_.push_back(
          std::make_unique<RemoveOnInterrupt>(*it, RemoveOnInterrupt::Kind::kFolder));
    }
  }
  ~ResultFolders() {
    if (kept_) return;
    std::error_code ignored;
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) fs::remove(*it, ignored);
  }
  ResultFolders(const ResultFolders&) = delete;
  ResultFolders& operator=(const ResultFolders&) = delete;
  void Keep() { kept_ = true; }

 private:
  std::vector<fs::path> made_;
  std::vector<std::unique_ptr<RemoveOnInterrupt>> remove_on_interrupt_;
  bool kept_ = false;
};

struct MapJob {
  fs::path level;
  fs::path output;                         // empty for standard output
  std::optional<ConversionError> failure;  // set when the job cannot run at all
  fs::path preview = {};                   // the picture's file, when one is asked for
  bool homeworld2_script = false;          // skipped at its turn, with a note
  std::size_t input = 0;                   // the PATH it was found under
  // With --remastered: the map's entry in the pack's list, and what its
  // level file said when the entry was made.
  std::optional<PackEntry> entry = {};
  std::optional<std::string> title = {};
  std::optional<std::string> description = {};
};

// Notes on what a run leaves out, and why; printed before the first map.
using Notes = std::vector<std::string>;

bool WritesToStandardOutput(const Options& options) {
  return !options.remastered && !options.into && options.paths.size() == 2 &&
         options.paths[1] == "-";
}

GameEdition EditionOf(const Options& options) {
  return options.remastered ? GameEdition::kRemastered : GameEdition::kHomeworld2;
}

// The standard library sees no root in a Windows long-path name such as
// \\?\C:\Maps and would put the current drive before it: such a name is
// taken as it is.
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

fs::path Normal(const fs::path& path) {
  std::error_code ec;
  fs::path normal = fs::weakly_canonical(Absolute(path), ec);
  return ec ? Absolute(path).lexically_normal() : normal;
}

bool HasLevelExtension(const fs::path& path) {
  const std::u8string ext = path.extension().u8string();
  constexpr std::u8string_view kLevel = u8".level";
  return ext.size() == kLevel.size() &&
         std::equal(ext.begin(), ext.end(), kLevel.begin(), [](char8_t a, char8_t b) {
           return (a >= 'A' && a <= 'Z' ? static_cast<char8_t>(a - 'A' + 'a') : a) == b;
         });
}

MapJob Refused(const fs::path& file, std::string reason) {
  return {file, {}, ConversionError{file, 0, std::move(reason)}};
}

// Whether the level file is a Homeworld 2 script; one that cannot be read
// is left to the conversion, which says why.
bool IsHomeworld2Script(const fs::path& level) {
  std::error_code ec;
  auto file = platform::CurrentFileSystem().OpenForReading(level, ec);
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
void CollectFolder(const fs::path& top, const fs::path& into, std::vector<MapJob>& jobs,
                   Notes& notes) {
  std::vector<MapJob> found;
  std::vector<std::pair<fs::path, bool>> pending{{top, false}};  // and whether in the output
  while (!pending.empty()) {
    const auto [folder, in_output] = std::move(pending.back());
    pending.pop_back();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
      const fs::path& path = it->path();
      // The entry's type as the folder listing gave it, where it did: a
      // sub-folder too deep to name still shows as a folder.
      std::error_code entry_ec;
      const bool is_link = it->is_symlink(entry_ec);
      std::error_code target_ec;  // a link that leads nowhere is no folder, and is said below
      const bool is_folder = !entry_ec && it->is_directory(target_ec);
      if (entry_ec) {
        found.push_back(Refused(path, "cannot read: " + entry_ec.message()));
      } else if (is_folder && is_link) {
        notes.push_back(Shown(path) + ": skipped: a symbolic link to a folder is not followed");
      } else if (is_folder) {
        pending.emplace_back(path, in_output || fs::equivalent(path, into, entry_ec));
      } else if (HasLevelExtension(path)) {
        if (it->is_regular_file(entry_ec)) {
          MapJob& job = found.emplace_back(MapJob{path, into / path.lexically_relative(top), {}});
          job.homeworld2_script = in_output && IsHomeworld2Script(path);
        } else if (entry_ec) {
          found.push_back(Refused(path, "cannot read the level file: " + entry_ec.message()));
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

std::vector<MapJob> CollectJobs(const Options& options, Notes& notes) {
  std::vector<MapJob> jobs;
  if (!options.into && options.remastered) {
    // The pack's folder in place of the result; the map's script is named
    // once its level file is read.
    MapJob job{Absolute(options.paths[0]), {}, std::nullopt};
    const fs::path root = Absolute(options.paths[1]);
    std::error_code ec;
    if (fs::exists(root, ec) && !fs::is_directory(root, ec)) {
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
      if (job.output.filename().empty() || fs::is_directory(job.output, ec)) {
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
    if (fs::is_directory(path, ec)) {
      CollectFolder(path, into, jobs, notes);
      // A mistyped or empty folder is no success.
      if (jobs.size() == before) jobs.push_back(Refused(path, "no level file in this folder"));
    } else if (fs::exists(path, ec)) {
      jobs.push_back({path, into / path.filename(), std::nullopt});
    } else {
      jobs.push_back(Refused(path, "no such level file or folder"));
    }
    for (std::size_t k = before; k < jobs.size(); ++k) jobs[k].input = input;
  }
  return jobs;
}

// A picture never lands on the map's own files, on its result or on
// another map's result or picture.
void CheckPreviews(std::vector<MapJob>& jobs) {
  std::set<fs::path> taken;
  for (const MapJob& job : jobs) {
    taken.insert(Normal(job.level));
    if (!job.output.empty()) taken.insert(Normal(job.output));
  }
  for (MapJob& job : jobs) {
    if (job.failure || job.preview.empty()) continue;
    std::error_code ec;
    const fs::path preview = Normal(job.preview);
    if (job.preview.filename().empty() || fs::is_directory(job.preview, ec)) {
      job.failure = ConversionError{job.preview, 0, "the preview names a folder, not a file"};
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
std::optional<fs::path> LinkOnTheWay(const fs::path& into, const fs::path& file) {
  fs::path at = into;
  for (const fs::path& part : file.lexically_relative(into)) {
    at /= part;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(at, ec);
    if (fs::is_symlink(status)) return at;
    if (!fs::exists(status)) break;
  }
  return std::nullopt;
}

// Refuses a result that would land on an input or on an earlier result, or
// that would be written through a symbolic link in the output folder.
void CheckOutputs(const fs::path& into, std::vector<MapJob>& jobs) {
  std::set<fs::path> inputs;
  for (const MapJob& job : jobs) {
    if (!job.homeworld2_script) inputs.insert(Normal(job.level));
  }
  std::set<fs::path> outputs;
  for (MapJob& job : jobs) {
    if (job.failure || job.homeworld2_script) continue;
    const fs::path output = Normal(job.output);
    const std::optional<fs::path> link = LinkOnTheWay(into, job.output);
    const std::optional<fs::path> preview_link =
        job.preview.empty() || link ? std::nullopt : LinkOnTheWay(into, job.preview);
    if (link || preview_link) {
      job.failure = ConversionError{
          job.level, 0,
          "the result would be written through a symbolic link in the output folder: " +
              PathText(link ? *link : *preview_link)};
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

void ReportFailure(std::ostream& err, const ConversionError& error) {
  err << "quarvel-convert: " << error.Message(true) << '\n';
}

// A closed or full standard output ends the run: what follows could not be
// read anyway, and a result nobody saw is no success.
bool Delivered(std::ostream& out, std::ostream& err, int write_error = 0) {
  if (out) {
    errno = 0;
    out.flush();
    write_error = errno;
  }
  if (out) return true;
  err << "quarvel-convert: cannot write to standard output";
  if (write_error != 0) err << ": " << std::strerror(write_error);
  err << '\n';
  return false;
}

// Copies the finished script to `out`; false with a message on failure.
bool WriteScript(const fs::path& working_file, std::ostream& out, std::ostream& err) {
  std::ifstream script(working_file, std::ios::binary);
  if (!script.is_open()) {
    ReportFailure(err, ConversionError{working_file, 0, "cannot read the working file"});
    return false;
  }
  std::vector<char> buffer(1 << 16);
  while (script.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
         script.gcount() > 0) {
    errno = 0;
    out.write(buffer.data(), script.gcount());
    if (!out) return Delivered(out, err, errno);
  }
  if (script.bad()) {
    ReportFailure(err, ConversionError{working_file, 0, "cannot read the working file"});
    return false;
  }
  return Delivered(out, err);
}

// Neither the result nor the picture may replace a file of the map they
// come from, under any spelling or link.
std::optional<ConversionError> RefuseMapFiles(PassFiles& files,
                                              const std::vector<fs::path>& map_files,
                                              const MapJob& job, bool script_to_out) {
  for (const fs::path& file : map_files) {
    if (!script_to_out && files.SameFile(job.output, file)) {
      return ConversionError{job.output, 0, "the destination is a file of the opened map"};
    }
    if (!job.preview.empty() && files.SameFile(job.preview, file)) {
      return ConversionError{job.preview, 0, "the preview would overwrite a file of the map"};
    }
  }
  return std::nullopt;
}

void WriteText(Replacement& file, std::string_view text, const fs::path& destination) {
  std::error_code ec;
  file.file().Write(text.data(), text.size(), ec);
  if (ec) Fail(destination, 0, "cannot save: " + ec.message());
}

// The folder that a pack goes into: --into's, or the one map's PACK_DIR.
fs::path PackRoot(const Options& options) {
  return Absolute(options.into ? *options.into : options.paths[1]);
}

// Names each map's script in the pack after the title its level file
// gives, read ahead so that the script is written in place as any result
// is. A level file that cannot be read fails here as the conversion would.
void NamePackScripts(const Options& options, std::vector<MapJob>& jobs) {
  const fs::path root = PackRoot(options);
  PackNames names;
  for (MapJob& job : jobs) {
    if (job.failure || job.homeworld2_script) continue;
    std::optional<LevelHeader> level;
    job.failure = Attempt(job.level, [&] {
      SystemPassFiles files{fs::path()};
      LineReader reader = files.OpenLevelFile(job.level);
      level = ReadLevelHeader(
          reader, [](std::string_view) {}, GameEdition::kRemastered);
    });
    if (job.failure) continue;
    job.entry = MakePackEntry(*level, PathText(job.level.stem()), names);
    job.title = level->title;
    job.description = level->description;
    job.output = root / PackScriptFile(options.pack, job.entry->name);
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

// Whether the map just converted is the one its pack entry was made from:
// a level file changed between the two reads would list a wrong map.
bool IsTheNamedMap(const MapJob& job, const LevelHeader& level) {
  return static_cast<int>(level.players.size()) == job.entry->max_players &&
         level.title == job.title && level.description == job.description;
}

// The pack's list of the maps this run converted, saved whole so that the
// lobby never reads half of it.
std::optional<ConversionError> SaveLevelsFile(const Options& options,
                                              const std::vector<PackEntry>& entries) {
  const fs::path list = PackRoot(options) / PackLevelsFile(options.pack);
  return Attempt(list, [&] {
    Replacement file(list);
    WriteText(file, LevelsFileText(options.pack, entries), list);
    file.Commit();
  });
}

// Scripts in the pack's folder that this run did not write, and that its
// list therefore leaves out: from an earlier run, likely.
int UnlistedScripts(const fs::path& folder, const std::set<fs::path>& written) {
  int count = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::error_code type_ec;
    if (HasLevelExtension(it->path()) && it->is_regular_file(type_ec) &&
        written.count(it->path().filename()) == 0) {
      ++count;
    }
  }
  return count;
}

}  // namespace

void PrepareProcess(const Options& options) {
  platform::InstallInterruptCleanup();
  platform::IgnoreBrokenPipe();
  if (WritesToStandardOutput(options)) platform::SetBinaryOutput(stdout);
}

int RunConverter(const Options& options, std::ostream& out, std::ostream& err, bool progress) {
  // With the script on standard output the summary moves to standard error.
  const bool script_to_out = WritesToStandardOutput(options);
  std::ostream& summary_out = script_to_out ? err : out;

  Notes notes;
  std::vector<MapJob> jobs = CollectJobs(options, notes);
  if (options.remastered) NamePackScripts(options, jobs);
  if (options.previews) AddPreviews(jobs);
  // One map's own files are refused once the map is read, which names them.
  if (options.into || options.remastered) CheckOutputs(PackRoot(options), jobs);
  CheckPreviews(jobs);
  for (const std::string& note : notes) err << "quarvel-convert: " << note << '\n';

  ScratchFolder scratch;
  const auto scratch_file = [&scratch] { return scratch.WorkingFile(); };
  ConversionState state;
  RandomSource random;  // one generator for the whole run, as in the window
  ResourcePassOptions pass_options;
  if (options.jobs > 0) pass_options.threads = options.jobs;
  std::vector<std::string> summary;
  RunTally tally;
  bool any_failed = false;
  // Per PATH, the maps found under it, converted or failed: not its scripts.
  std::vector<int> maps(options.paths.size(), 0);
  std::vector<PackEntry> pack_entries;  // of the maps converted, in their order
  std::set<fs::path> pack_scripts;
  for (std::size_t k = 0; k < jobs.size(); ++k) {
    const MapJob& job = jobs[k];
    if (progress && jobs.size() > 1) {
      err << "quarvel-convert: map " << k + 1 << " of " << jobs.size() << ": " << Shown(job.level)
          << '\n';
    }
    const auto fail = [&](ConversionError error) {
      if (!options.remastered && error.reason == TooManyPlayersReason(GameEdition::kHomeworld2)) {
        error.reason += " (--remastered takes up to eight)";
      }
      ReportFailure(err, error);
      tally.Failed(error.reason);
      any_failed = true;
      ++maps[job.input];
    };
    const auto skip = [&] {
      // A result saved among the maps, by this program or another.
      err << "quarvel-convert: " << Shown(job.level) << ": skipped: " << kHomeworld2ScriptReason
          << '\n';
      tally.Skipped();
    };
    if (job.homeworld2_script) {
      skip();
      continue;
    }
    if (job.failure) {
      if (options.into) summary_out << Shown(job.level) << '\n';
      fail(*job.failure);
      if (!Delivered(out, err)) return kExitMapFailed;
      continue;
    }
    // Whatever fails from here leaves the folders, the destination and the
    // picture as they were: the folders made for the result are kept, and
    // the picture put in place, only once the result is.
    ResultFolders folders(script_to_out ? fs::path() : job.output.parent_path());
    std::optional<ConversionError> error;
    bool show_summary = false;
    // The picture's new file is made first, so that a picture that cannot
    // be saved fails before the result is touched.
    std::optional<Replacement> picture_file;
    if (!job.preview.empty()) {
      error = Attempt(job.preview, [&] { picture_file.emplace(job.preview); });
    }
    // A result saved to a file is written beside it and renamed into place;
    // the script for standard output stays in the scratch folder.
    SaveInPlacePassFiles in_place(scratch_file, job.output);
    SystemPassFiles in_scratch(scratch_file);
    PassFiles& files = script_to_out ? static_cast<PassFiles&>(in_scratch) : in_place;
    std::optional<preview::MapPicture> picture;
    if (picture_file) picture.emplace(PathText(job.level.stem()));
    if (!error) {
      error = RunConversionPass(files, state, random, job.level, summary, pass_options,
                                picture ? &*picture : nullptr, EditionOf(options));
      if (!error && job.entry && !IsTheNamedMap(job, state.map.level)) {
        error = ConversionError{job.level, 0, "the level file changed while it was converted"};
      }
      show_summary = true;  // as far as the map was read
      if (!error) {
        error = RefuseMapFiles(files, state.open.input_files, job, script_to_out);
        // Refused as a folder destination is: before the run looks half done.
        show_summary = !error;
      }
    }
    if (options.into && error && error->reason == kHomeworld2ScriptReason) {
      skip();
      continue;
    }
    if (options.into) summary_out << Shown(job.level) << '\n';
    if (show_summary) {
      for (const std::string& line : summary) summary_out << line << '\n';
      for (const ConversionError& warning : state.open.warnings) {
        err << "quarvel-convert: warning: " << warning.Message(true) << '\n';
      }
    }
    if (!error && picture) {
      error = Attempt(job.preview, [&] {
        WriteText(*picture_file, preview::PictureToSvg(*picture), job.preview);
      });
    }
    if (!error) error = RunExportPass(files, state, options.background, options.music, job.output);
    if (!error && picture_file) error = Attempt(job.preview, [&] { picture_file->Commit(); });
    if (error) {
      fail(*error);
    } else if (script_to_out && !WriteScript(files.working_file(), out, err)) {
      return kExitMapFailed;
    } else {
      folders.Keep();
      tally.Converted();
      ++maps[job.input];
      if (job.entry) {
        summary_out << "Saved as " << Shown(job.output.lexically_relative(PackRoot(options)))
                    << '\n';
        pack_entries.push_back(*job.entry);
        pack_scripts.insert(job.output.filename());
      }
    }
    if (!Delivered(out, err)) return kExitMapFailed;
  }
  if (!pack_entries.empty()) {
    const fs::path folder = PackRoot(options) / PackScriptFolder(options.pack);
    if (const std::optional<ConversionError> error = SaveLevelsFile(options, pack_entries)) {
      ReportFailure(err, *error);
      any_failed = true;
    } else if (const int unlisted = UnlistedScripts(folder, pack_scripts); unlisted > 0) {
      err << "quarvel-convert: note: " << unlisted << (unlisted == 1 ? " script" : " scripts")
          << " in " << Shown(folder)
          << " not written by this run, and left out of the pack's list, which names this "
             "run's maps only\n";
    }
  }
  if (options.into) {
    // A folder of nothing but scripts holds no map: likely the wrong folder.
    for (std::size_t input = 0; input < options.paths.size(); ++input) {
      if (maps[input] > 0) continue;
      const ConversionError error{Absolute(options.paths[input]), 0,
                                  "no Homeworld map here, only Homeworld 2 level scripts"};
      ReportFailure(err, error);
      tally.Failed(error.reason);
      any_failed = true;
    }
    err << "quarvel-convert: " << tally.Line() << '\n';
  }
  if (!Delivered(out, err)) return kExitMapFailed;
  return any_failed ? kExitMapFailed : kExitOk;
}

}  // namespace quarvel::cli
