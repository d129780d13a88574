#include "cli/converter.h"

#include <algorithm>
#include <random>
#include <set>
#include <system_error>

#include "conversion/conversion_pass.h"
#include "conversion/export_pass.h"

namespace quarvel::cli {
namespace {

namespace fs = std::filesystem;

// A private folder for the working file, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device seed;
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      fs::path candidate = base / ("quarvel-" + std::to_string(seed()));
      if (fs::create_directory(candidate, ec)) path_ = std::move(candidate);
    }
    if (!path_.empty()) fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace, ec);
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct MapJob {
  fs::path level;
  fs::path output;
  std::string failure;  // set when the job cannot run at all
};

fs::path Normal(const fs::path& path) {
  std::error_code ec;
  fs::path normal = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? fs::absolute(path).lexically_normal() : normal;
}

bool HasLevelExtension(const fs::path& path) {
  const std::u8string ext = path.extension().u8string();
  constexpr std::u8string_view kLevel = u8".level";
  return ext.size() == kLevel.size() &&
         std::equal(ext.begin(), ext.end(), kLevel.begin(), [](char8_t a, char8_t b) {
           return (a >= 'A' && a <= 'Z' ? static_cast<char8_t>(a - 'A' + 'a') : a) == b;
         });
}

std::vector<MapJob> CollectJobs(const Options& options) {
  std::vector<MapJob> jobs;
  if (!options.into) {
    jobs.push_back({fs::absolute(options.paths[0]), fs::absolute(options.paths[1]), ""});
    return jobs;
  }
  const fs::path into = fs::absolute(*options.into);
  for (const fs::path& given : options.paths) {
    const fs::path path = fs::absolute(given);
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
      std::vector<fs::path> found;
      for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::end(it);
           it.increment(ec)) {
        if (it->is_regular_file(ec) && HasLevelExtension(it->path())) found.push_back(it->path());
      }
      if (ec) jobs.push_back({path, {}, "cannot read the folder: " + ec.message()});
      std::sort(found.begin(), found.end());
      for (const fs::path& level : found) {
        jobs.push_back({level, into / level.lexically_relative(path), ""});
      }
    } else if (fs::exists(path, ec)) {
      jobs.push_back({path, into / path.filename(), ""});
    } else {
      jobs.push_back({path, {}, "no such level file or folder"});
    }
  }
  return jobs;
}

// Refuses a result that would land on an input or on an earlier result.
void CheckOutputs(std::vector<MapJob>& jobs) {
  std::set<fs::path> inputs;
  for (const MapJob& job : jobs) inputs.insert(Normal(job.level));
  std::set<fs::path> outputs;
  for (MapJob& job : jobs) {
    if (!job.failure.empty()) continue;
    const fs::path output = Normal(job.output);
    if (inputs.count(output) != 0) {
      job.failure =
          "the result would overwrite a level file being converted: " + PathText(job.output);
    } else if (!outputs.insert(output).second) {
      job.failure =
          "the result would overwrite the result of an earlier map: " + PathText(job.output);
    }
  }
}

void ReportFailure(std::ostream& err, const ConversionError& error) {
  err << "quarvel-convert: " << error.Message(true) << '\n';
}

}  // namespace

int RunConverter(const Options& options, std::ostream& out, std::ostream& err, bool progress) {
  std::vector<MapJob> jobs = CollectJobs(options);
  CheckOutputs(jobs);

  ScratchFolder scratch;
  if (scratch.path().empty()) {
    err << "quarvel-convert: cannot create a temporary folder\n";
    return kExitMapFailed;
  }
  const fs::path working_file = scratch.path() / "output.tmp";

  ConversionState state;
  RandomSource random;  // one generator for the whole run, as in the window
  std::vector<std::string> summary;
  bool any_failed = false;
  for (std::size_t k = 0; k < jobs.size(); ++k) {
    const MapJob& job = jobs[k];
    if (progress && jobs.size() > 1) {
      err << "quarvel-convert: map " << k + 1 << " of " << jobs.size() << ": "
          << PathText(job.level) << '\n';
    }
    if (options.into) out << PathText(job.level) << '\n';
    if (!job.failure.empty()) {
      ReportFailure(err, ConversionError{job.level, 0, job.failure});
      any_failed = true;
      continue;
    }
    auto error = RunConversionPass(state, random, job.level, working_file, summary);
    for (const std::string& line : summary) out << line << '\n';
    if (!error) {
      std::error_code ec;
      if (job.output.has_parent_path()) fs::create_directories(job.output.parent_path(), ec);
      error = RunExportPass(state, working_file, options.background, options.music, job.output);
    }
    if (error) {
      ReportFailure(err, *error);
      any_failed = true;
    }
  }
  out.flush();
  return any_failed ? kExitMapFailed : kExitOk;
}

}  // namespace quarvel::cli
