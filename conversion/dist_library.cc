#include "conversion/dist_library.h"

#include <algorithm>

namespace quarvel {
namespace {

constexpr std::string_view kWhat = "distribution file";

}  // namespace

DistLibrary::DistLibrary(PassFiles& files, std::filesystem::path folder)
    : files_(files), folder_(std::move(folder)) {}

DistLibrary::Entry DistLibrary::Load(std::string_view name, const LineContext& named_at) {
  Entry entry;
  std::optional<std::filesystem::path> path;
  try {
    path = files_.FindMapFile(folder_, name, kWhat, named_at);
  } catch (const ConversionFailure& failure) {
    // Said at the line that names it: kept without the line, for each line
    // that names it to say at its own.
    entry.reason = failure.error().reason;
    return entry;
  }
  if (!path) {
    // fileOpen's "cannot open file", which stops the game.
    entry.reason = std::string(kWhat) + " not found: " + std::string(name);
    return entry;
  }
  entry.path = *path;
  try {
    MapFile file = files_.OpenFoundFile(*path, kWhat);
    entry.file = ReadDistFile(file.reader);
  } catch (const ConversionFailure& failure) {
    entry.fault = failure.error();
  }
  return entry;
}

const DistFile& DistLibrary::Get(std::string_view name, const LineContext& named_at) {
  const std::lock_guard lock(mutex_);
  auto found = entries_.find(name);
  if (found == entries_.end()) {
    found = entries_.emplace(std::string(name), Load(name, named_at)).first;
  }
  const Entry& entry = found->second;
  if (!entry.reason.empty()) Fail(named_at.file, named_at.line, entry.reason);
  if (entry.fault) throw ConversionFailure(*entry.fault);
  return *entry.file;
}

std::vector<std::filesystem::path> DistLibrary::Paths() const {
  const std::lock_guard lock(mutex_);
  std::vector<std::filesystem::path> paths;
  for (const auto& [name, entry] : entries_) {
    if (entry.file) paths.push_back(entry.path);
  }
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  return paths;
}

}  // namespace quarvel
