#include "cli/converter.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <system_error>

#include "cli/run_tally.h"
#include "conversion/conversion_pass.h"
#include "conversion/export_pass.h"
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
// also when the run is interrupted.
class ScratchFolder {
 public:
  ScratchFolder() {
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
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace, ec);
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }
  // Why there is no folder, when path() is empty.
  const std::string& error() const { return error_; }

 private:
  fs::path path_;
  std::string error_;
  std::optional<RemoveOnInterrupt> remove_on_interrupt_;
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
};

bool WritesToStandardOutput(const Options& options) {
  return !options.into && options.paths.size() == 2 && options.paths[1] == "-";
}

// The standard library sees no root in a Windows long-path name such as
// \\?\C:\Maps and would put the current drive before it: such a name is
// taken as it is.
fs::path Absolute(const fs::path& path) {
#ifdef _WIN32
  const std::wstring_view text = path.native();
  if (text.starts_with(L"\\\\?\\") || text.starts_with(L"\\\\.\\")) return path;
#endif
  return fs::absolute(path);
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

// The level files under `top`, each with its result under `into`. A folder
// or entry that cannot be read becomes a failed job of its own and the walk
// goes on; the output folder, when it lies inside `top`, is skipped (it
// holds the results of an earlier run, not maps). Symbolic links to folders
// are not followed.
void CollectFolder(const fs::path& top, const fs::path& into, std::vector<MapJob>& jobs,
                   std::vector<std::string>& notes) {
  std::vector<MapJob> found;
  std::vector<fs::path> pending{top};
  while (!pending.empty()) {
    const fs::path folder = std::move(pending.back());
    pending.pop_back();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
      const fs::path& path = it->path();
      // The entry's type as the folder listing gave it, where it did: a
      // sub-folder too deep to name still shows as a folder.
      std::error_code entry_ec;
      const bool is_folder = !it->is_symlink(entry_ec) && !entry_ec && it->is_directory(entry_ec);
      if (entry_ec) {
        found.push_back(Refused(path, "cannot read: " + entry_ec.message()));
      } else if (is_folder) {
        if (fs::equivalent(path, into, entry_ec)) {
          notes.push_back(Shown(path) +
                          ": the output folder lies inside the input; its contents are skipped");
        } else {
          pending.push_back(path);
        }
      } else if (HasLevelExtension(path)) {
        if (it->is_regular_file(entry_ec)) {
          found.push_back({path, into / path.lexically_relative(top), std::nullopt});
        } else if (entry_ec) {
          found.push_back(Refused(path, "cannot read the level file: " + entry_ec.message()));
        }
      }
    }
    if (ec) found.push_back(Refused(folder, "cannot read the folder: " + ec.message()));
  }
  std::sort(found.begin(), found.end(),
            [](const MapJob& a, const MapJob& b) { return a.level < b.level; });
  std::move(found.begin(), found.end(), std::back_inserter(jobs));
}

std::vector<MapJob> CollectJobs(const Options& options, std::vector<std::string>& notes) {
  std::vector<MapJob> jobs;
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
  for (const fs::path& given : options.paths) {
    const fs::path path = Absolute(given);
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
      CollectFolder(path, into, jobs, notes);
    } else if (fs::exists(path, ec)) {
      jobs.push_back({path, into / path.filename(), std::nullopt});
    } else {
      jobs.push_back(Refused(path, "no such level file or folder"));
    }
  }
  if (options.previews) {
    for (MapJob& job : jobs) {
      if (!job.failure) job.preview = fs::path(job.output).replace_extension(".svg");
    }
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

// Refuses a result that would land on an input or on an earlier result.
void CheckOutputs(std::vector<MapJob>& jobs) {
  std::set<fs::path> inputs;
  for (const MapJob& job : jobs) inputs.insert(Normal(job.level));
  std::set<fs::path> outputs;
  for (MapJob& job : jobs) {
    if (job.failure) continue;
    const fs::path output = Normal(job.output);
    if (inputs.count(output) != 0) {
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

  std::vector<std::string> notes;
  std::vector<MapJob> jobs = CollectJobs(options, notes);
  // One map's own files are refused by the export pass, which knows them all.
  if (options.into) CheckOutputs(jobs);
  CheckPreviews(jobs);
  for (const std::string& note : notes) err << "quarvel-convert: " << note << '\n';

  ScratchFolder scratch;
  if (scratch.path().empty()) {
    err << "quarvel-convert: " << scratch.error() << '\n';
    return kExitMapFailed;
  }
  const fs::path working_file = scratch.path() / "output.tmp";
  const RemoveOnInterrupt remove_working_file(working_file);

  ConversionState state;
  RandomSource random;  // one generator for the whole run, as in the window
  ResourcePassOptions pass_options;
  if (options.jobs > 0) pass_options.threads = options.jobs;
  std::vector<std::string> summary;
  RunTally tally;
  bool any_failed = false;
  for (std::size_t k = 0; k < jobs.size(); ++k) {
    const MapJob& job = jobs[k];
    if (progress && jobs.size() > 1) {
      err << "quarvel-convert: map " << k + 1 << " of " << jobs.size() << ": " << Shown(job.level)
          << '\n';
    }
    if (options.into) summary_out << Shown(job.level) << '\n';
    if (job.failure) {
      ReportFailure(err, *job.failure);
      tally.Failed(job.failure->reason);
      any_failed = true;
      if (!Delivered(out, err)) return kExitMapFailed;
      continue;
    }
    // A result saved to a file is written beside it and renamed into place;
    // the script for standard output stays in the scratch folder.
    ResultFolders folders(script_to_out ? fs::path() : job.output.parent_path());
    SaveInPlacePassFiles in_place(working_file, job.output);
    SystemPassFiles in_scratch(working_file);
    PassFiles& files = script_to_out ? static_cast<PassFiles&>(in_scratch) : in_place;
    std::optional<preview::MapPicture> picture;
    if (!job.preview.empty()) picture.emplace(PathText(job.level.stem()));
    auto error = RunConversionPass(files, state, random, job.level, summary, pass_options,
                                   picture ? &*picture : nullptr);
    for (const std::string& line : summary) summary_out << line << '\n';
    for (const ConversionError& warning : state.open.warnings) {
      err << "quarvel-convert: warning: " << warning.Message(true) << '\n';
    }
    if (!error) {
      folders.Keep();
      error = RunExportPass(files, state, options.background, options.music, job.output);
    }
    if (!error && picture)
      error = preview::SavePreview(*picture, state.open.input_files, job.preview);
    if (error) {
      ReportFailure(err, *error);
      tally.Failed(error->reason);
      any_failed = true;
    } else if (script_to_out && !WriteScript(working_file, out, err)) {
      return kExitMapFailed;
    } else {
      tally.Converted();
    }
    if (!Delivered(out, err)) return kExitMapFailed;
  }
  if (options.into) err << "quarvel-convert: " << tally.Line() << '\n';
  if (!Delivered(out, err)) return kExitMapFailed;
  return any_failed ? kExitMapFailed : kExitOk;
}

}  // namespace quarvel::cli
