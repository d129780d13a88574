#include "cli/converter.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <system_error>

#include "cli/map_jobs.h"
#include "cli/progress_line.h"
#include "cli/run_folders.h"
#include "cli/run_tally.h"
#include "conversion/conversion_pass.h"
#include "conversion/export_pass.h"
#include "conversion/file_replace.h"
#include "conversion/map_scene.h"
#include "conversion/remastered_pack.h"
#include "conversion/resource_workers.h"
#include "conversion/script_choices.h"
#include "platform/file_system.h"
#include "platform/standard_streams.h"
#include "preview/map_thumbnail.h"
#include "preview/svg_writer.h"

namespace quarvel::cli {
namespace {

namespace fs = std::filesystem;

// Empties an Open's result when the scope ends.
struct DropOnExit {
  OpenResult& open;
  ~DropOnExit() { open = OpenResult{}; }
};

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

// "RESULT: 2 Starting points found, 5 Asteroids found, ...": where a map of
// many went and what it holds, in one line.
std::string ResultLine(const fs::path& result, const std::vector<std::string>& summary) {
  std::string line = Shown(result) + ":";
  for (std::size_t k = 0; k < summary.size(); ++k) line += (k == 0 ? " " : ", ") + summary[k];
  return line;
}

// Copies the finished script to `out`; false with a message on failure.
bool WriteScript(platform::FileSystem& files, const fs::path& working_file, std::ostream& out,
                 std::ostream& err) {
  std::error_code ec;
  const auto script = files.OpenForReading(working_file, ec);
  if (!script) {
    ReportFailure(err, ConversionError{working_file, 0, "cannot read the working file"});
    return false;
  }
  std::vector<char> buffer(1 << 16);
  while (const std::size_t got = script->Read(buffer.data(), buffer.size(), ec)) {
    errno = 0;
    out.write(buffer.data(), static_cast<std::streamsize>(got));
    if (!out) return Delivered(out, err, errno);
  }
  if (ec) {
    ReportFailure(err, ConversionError{working_file, 0, "cannot read the working file"});
    return false;
  }
  return Delivered(out, err);
}

// Neither the result nor the picture may replace a file of the map they
// come from, under any spelling or link.
std::optional<ConversionError> RefuseMapFiles(platform::FileSystem& files,
                                              const std::vector<fs::path>& map_files,
                                              const MapJob& job, bool script_to_out) {
  for (const fs::path& file : map_files) {
    if (!script_to_out && files.SameFile(job.output, file)) {
      return ConversionError{job.output, 0, "the destination is a file of the opened map"};
    }
    if (!job.preview.empty() && files.SameFile(job.preview, file)) {
      return ConversionError{job.preview, 0, "the preview would overwrite a file of the map"};
    }
    if (!job.thumbnail.empty() && files.SameFile(job.thumbnail, file)) {
      return ConversionError{job.thumbnail, 0,
                             "the lobby picture would overwrite a file of the map"};
    }
  }
  return std::nullopt;
}

void WriteText(Replacement& file, std::string_view text, const fs::path& destination) {
  std::error_code ec;
  file.file().Write(text.data(), text.size(), ec);
  if (ec) Fail(destination, 0, "cannot save: " + ec.message());
}

// The pack's list must not replace a file that a map of the run read,
// whether that map converted or not.
std::optional<ConversionError> RefuseListOnMapFiles(platform::FileSystem& files,
                                                    const fs::path& list,
                                                    const std::vector<fs::path>& map_files) {
  for (const fs::path& file : map_files) {
    if (files.SameFile(list, file)) {
      return ConversionError{
          list, 0,
          "the pack's list would overwrite a file of a map of this run: " + PathText(file)};
    }
  }
  return std::nullopt;
}

// The pack's list of the maps this run converted, saved whole so that the
// lobby never reads half of it.
std::optional<ConversionError> SaveLevelsFile(platform::FileSystem& files, const Options& options,
                                              const std::vector<PackEntry>& entries) {
  const fs::path list = PackListFile(options);
  return Attempt(list, [&] {
    Replacement file(files, list);
    WriteText(file, LevelsFileText(options.pack, entries), list);
    file.Commit();
  });
}

// The background and music of a map's script: those given, else with
// --remastered the map's own, else the defaults.
SceneChoice SceneOf(const Options& options, const LevelHeader& level) {
  if (options.remastered) return RemasteredScene(level, options.background, options.music);
  return ChosenScene(options.background.value_or(std::string(kDefaultBackground)),
                     options.music.value_or(std::string(kDefaultMusic)));
}

}  // namespace

void PrepareProcess(const Options& options) {
  platform::InstallInterruptCleanup();
  platform::IgnoreBrokenPipe();
  if (WritesToStandardOutput(options)) platform::SetBinaryOutput(stdout);
}

int RunConverter(platform::FileSystem& files, const Options& options, std::ostream& out,
                 std::ostream& err, bool progress_shown) {
  // With the script on standard output the summary moves to standard error.
  const bool script_to_out = WritesToStandardOutput(options);
  std::ostream& summary_out = script_to_out ? err : out;

  Notes notes;
  const std::vector<MapJob> jobs = PlanJobs(files, options, notes);
  for (const std::string& note : notes) err << "quarvel-convert: " << note << '\n';
  RunTally tally;
  // A pack whose list cannot go where it belongs is no pack: nothing of it
  // is written.
  if (options.remastered) {
    if (const std::optional<ConversionError> refused = RefusePackList(files, options, jobs)) {
      ReportFailure(err, *refused);
      tally.Failed(refused->reason);
      if (options.into) err << "quarvel-convert: " << tally.Line() << '\n';
      return kExitMapFailed;
    }
  }

  ScratchFolder scratch;
  const auto scratch_file = [&scratch] { return scratch.WorkingFile(); };
  ConversionState state;
  RandomSource random;  // one generator for the whole run, as in the window
  ResourcePassOptions pass_options;
  if (options.jobs > 0) pass_options.threads = options.jobs;
  pass_options.fill = options.fill;
  // The resource pass's threads, started once for the whole run, at the
  // first file that needs them.
  if (pass_options.threads > 1) {
    pass_options.workers = std::make_shared<ResourceWorkers>(pass_options.threads);
  }
  std::vector<std::string> summary;
  bool any_failed = false;
  // Per PATH, the maps found under it, converted or failed: not its scripts.
  std::vector<int> maps(options.paths.size(), 0);
  std::vector<PackEntry> pack_entries;  // of the maps converted, in their order
  std::set<fs::path> pack_scripts;
  std::optional<ConversionError> list_refused;  // once a map of the run is found to own its path
  fs::path saved_as;                            // one map's script, said once its list is saved
  ProgressLine progress(err, progress_shown && jobs.size() > 1);
  for (std::size_t k = 0; k < jobs.size(); ++k) {
    const MapJob& job = jobs[k];
    progress.Show(k + 1, jobs.size());
    const auto fail = [&](ConversionError error) {
      if (!options.remastered && error.reason == TooManyPlayersReason(GameEdition::kHomeworld2)) {
        error.reason += " (--remastered takes up to eight)";
      }
      progress.Clear();
      ReportFailure(err, error);
      tally.Failed(error.reason);
      any_failed = true;
      ++maps[job.input];
    };
    const auto skip = [&] {
      // A result saved among the maps, by this program or another.
      progress.Clear();
      err << "quarvel-convert: " << Shown(job.level) << ": skipped: " << kHomeworld2ScriptReason
          << '\n';
      tally.Skipped();
    };
    if (job.homeworld2_script) {
      skip();
      continue;
    }
    if (job.failure) {
      fail(*job.failure);
      if (!Delivered(out, err)) return kExitMapFailed;
      continue;
    }
    // Whatever fails from here leaves the folders, the destination and the
    // picture as they were: the folders made for the result are kept, and
    // the picture put in place, only once the result is.
    ResultFolders folders(files, script_to_out ? fs::path() : job.output.parent_path());
    // The Open's result goes with its map: a script it left beside a result
    // that failed is removed before the folders made for that result.
    const DropOnExit drop_open{state.open};
    std::optional<ConversionError> error = folders.failure();
    bool show_summary = false;
    // The picture's new file is made first, so that a picture that cannot
    // be saved fails before the result is touched.
    std::optional<Replacement> picture_file;
    if (!error && !job.preview.empty()) {
      error = Attempt(job.preview, [&] { picture_file.emplace(files, job.preview); });
    }
    std::optional<Replacement> thumbnail_file;
    if (!error && !job.thumbnail.empty()) {
      error = Attempt(job.thumbnail, [&] { thumbnail_file.emplace(files, job.thumbnail); });
    }
    // A result saved to a file is written beside it and renamed into place;
    // the script for standard output stays in the scratch folder.
    PassFiles pass_files(files, {{}, scratch_file, script_to_out ? fs::path() : job.output});
    std::optional<preview::MapPicture> picture;
    if (picture_file || thumbnail_file) {
      picture.emplace(PathText(job.level.stem()), options.fill, options.remastered);
    }
    if (!error) {
      error = RunConversionPass(pass_files, state, random, job.level, summary, pass_options,
                                picture ? &*picture : nullptr, EditionOf(options));
      if (options.remastered && !list_refused) {
        list_refused = RefuseListOnMapFiles(files, PackListFile(options), state.open.input_files);
      }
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
    const auto warn = [&] {
      for (const ConversionError& warning : state.open.warnings) {
        err << "quarvel-convert: warning: " << warning.Message(true) << '\n';
      }
    };
    // One map's summary comes as it is read, as the window lists it; a run
    // of many gives each map one line once it is done.
    if (!options.into && show_summary) {
      for (const std::string& line : summary) summary_out << line << '\n';
      warn();
    }
    if (!error && picture_file) {
      error = Attempt(job.preview, [&] {
        WriteText(*picture_file, preview::PictureToSvg(*picture), job.preview);
      });
    }
    if (!error && thumbnail_file) {
      error = Attempt(job.thumbnail, [&] {
        WriteText(*thumbnail_file, preview::PictureToThumbnailTga(*picture), job.thumbnail);
      });
    }
    if (!error) error = RunExportPass(files, state, SceneOf(options, state.map.level), job.output);
    if (!error && picture_file) error = Attempt(job.preview, [&] { picture_file->Commit(); });
    if (!error && thumbnail_file) error = Attempt(job.thumbnail, [&] { thumbnail_file->Commit(); });
    progress.Clear();
    if (error) {
      fail(*error);
    } else if (script_to_out && !WriteScript(files, state.open.body.file, out, err)) {
      return kExitMapFailed;
    } else {
      folders.Keep();
      tally.Converted();
      ++maps[job.input];
      if (options.into) {
        summary_out << ResultLine(job.output, summary) << '\n';
      } else if (job.entry) {
        saved_as = job.output.lexically_relative(PackRoot(options));
      }
      if (job.entry) {
        pack_entries.push_back(*job.entry);
        pack_scripts.insert(job.output.filename());
      }
    }
    if (options.into && show_summary) warn();
    if (!Delivered(out, err)) return kExitMapFailed;
  }
  progress.Clear();
  if (!pack_entries.empty()) {
    const fs::path folder = PackRoot(options) / PackScriptFolder(options.pack);
    std::optional<ConversionError> error = list_refused;
    if (!error) error = SaveLevelsFile(files, options, pack_entries);
    if (error) {
      // A script without an entry is a map the lobby does not show: not
      // one saved into the pack.
      ReportFailure(err, *error);
      tally.Failed(error->reason);
      tally.ListNotSaved();
      any_failed = true;
    } else {
      if (!saved_as.empty()) summary_out << "Saved as " << Shown(saved_as) << '\n';
      if (const int unlisted = UnlistedScripts(files, folder, pack_scripts); unlisted > 0) {
        err << "quarvel-convert: note: " << unlisted << (unlisted == 1 ? " script" : " scripts")
            << " in " << Shown(folder)
            << " not written by this run, and left out of the pack's list, which names this "
               "run's maps only\n";
      }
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
