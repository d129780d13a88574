#include "conversion/dist_library.h"

#include <algorithm>

#include "conversion/resource_records.h"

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

std::vector<std::string> DistNamesIn(LineReader& sphere_file) {
  std::vector<std::string> names;
  std::string line;
  std::string scratch;
  Fields fields;
  try {
    while (sphere_file.ReadInputLine(line)) {
      try {
        const std::optional<ResourceKind> kind =
            ReadResourceLine(line, sphere_file.where(), scratch, fields);
        if (!kind || *kind == ResourceKind::kNebula || fields.size() <= 5) continue;
        if (fields[4] == "Nebula" || fields[5] == "0") continue;
        if (std::find(names.begin(), names.end(), fields[5]) == names.end()) {
          names.emplace_back(fields[5]);
        }
      } catch (const ConversionFailure&) {
        // The conversion fails at this line, naming why.
      }
    }
  } catch (const ConversionFailure&) {
    // The conversion fails at this file, naming why.
  }
  return names;
}

}  // namespace quarvel
