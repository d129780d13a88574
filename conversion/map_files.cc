#include "conversion/map_files.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "conversion/ascii.h"
#include "conversion/conversion_error.h"
#include "platform/map_name.h"

namespace quarvel {
namespace {

using Result = MapFileLookup::Result;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "..", and what Windows makes of "..." or ".. ": dots and blanks with
// more than one dot lead to the parent folder.
bool IsParentStep(std::string_view component) {
  return component.find_first_not_of(". ") == std::string_view::npos &&
         std::count(component.begin(), component.end(), '.') > 1;
}

}  // namespace

// A name is checked before any of it is looked up, so nothing outside is
// even touched. ".." takes back the step before it as Windows does, by the
// name alone: a ".." after a linked folder stays in the map's folder too.
std::optional<std::vector<std::string_view>> StepsInsideTheFolder(std::string_view name) {
  if (!name.empty() && IsSeparator(name.front())) return std::nullopt;
  // Joining a path that has a drive to the folder could replace the folder on Windows, so "C:x" is
  // refused as "C:\x" is.
  if (name.size() >= 2 && name[1] == ':') return std::nullopt;
  std::vector<std::string_view> steps;
  std::size_t begin = 0;
  // With <= an empty last component still gets its turn and is skipped. "a\..\b" pushes a, takes
  // it back and ends with b alone; "a\..\..\b" has no step left at the second ".." and is refused.
  while (begin <= name.size()) {
    std::size_t end = begin;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view component = name.substr(begin, end - begin);
    if (IsParentStep(component)) {
      if (steps.empty()) return std::nullopt;
      steps.pop_back();
    } else if (!component.empty() && component != ".") {
      steps.push_back(component);
    }
    begin = end + 1;
  }
  // The steps are views into the text of `name`, which must outlive them.
  return steps;
}

namespace {

// `folder / component`, or the one differently cased entry of `folder`;
// `link` is set when the entry found is a symbolic link.
MapFileLookup FindEntry(platform::FileSystem& files, const std::filesystem::path& folder,
                        std::string_view component, bool& link) {
  std::error_code ec;
  const std::filesystem::path name = platform::PathFromMapText(component);
  std::filesystem::path exact = folder / name;
  const platform::FileStatus status = files.Status(exact, ec);
  if (status.type != platform::FileType::kNone || status.link) {
    link = link || status.link;
    return {Result::kFound, std::move(exact), {}};
  }
  std::vector<platform::FolderEntry> found;
  for (platform::FolderEntry& entry : files.List(folder, ec)) {
    if (EqualIgnoringAsciiCase<std::filesystem::path::value_type>(entry.path.filename().native(),
                                                                  name.native())) {
      found.push_back(std::move(entry));
    }
  }
  if (ec || found.empty()) return {};
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.path < b.path; });
  if (found.size() > 1) return {Result::kAmbiguous, found[0].path, found[1].path};
  link = link || found[0].status.link;
  return {Result::kFound, std::move(found[0].path), {}};
}

// Whether `file`, without its links, lies in `folder`, without its links.
// Only a regular file is asked about: anything else is refused as such when
// it is opened, and is never read. A path whose links cannot be resolved is
// left to the open, which says why it fails.
bool LeadsOutOf(platform::FileSystem& files, const std::filesystem::path& folder,
                const std::filesystem::path& file) {
  std::error_code ec;
  if (files.Status(file, ec).type != platform::FileType::kRegular) return false;
  const std::filesystem::path real_file = files.ResolveLinks(file, ec);
  if (ec) return false;
  const std::filesystem::path real_folder = files.ResolveLinks(folder, ec);
  if (ec) return false;
  auto step = real_file.begin();
  for (const std::filesystem::path& part : real_folder) {
    if (step == real_file.end() || *step != part) return true;
    ++step;
  }
  return step == real_file.end();
}

}  // namespace

std::optional<std::filesystem::path> MapDirectoryOf(const std::filesystem::path& level_file) {
  if (!level_file.has_parent_path() || !level_file.has_filename()) return std::nullopt;
  return level_file.parent_path();
}

MapFileLookup LookUpMapFile(platform::FileSystem& files, const std::filesystem::path& map_directory,
                            std::string_view name) {
  if (map_directory.empty()) return {};
  const std::optional<std::vector<std::string_view>> steps = StepsInsideTheFolder(name);
  if (!steps) return {Result::kOutside, {}, {}};
  if (steps->empty()) return {};
  MapFileLookup lookup{Result::kMissing, map_directory, {}};
  bool through_a_link = false;
  for (const std::string_view step : *steps) {
    lookup = FindEntry(files, lookup.path, step, through_a_link);
    if (lookup.result != Result::kFound) return lookup;
  }
  // The name stays inside; a link on the way may not. Its target is read as
  // if the map had named it, and its lines would show in the map's messages.
  // Without a link below the folder, the entry is in it by its name alone.
  if (through_a_link && LeadsOutOf(files, map_directory, lookup.path)) {
    return {Result::kOutside, {}, {}};
  }
  return lookup;
}

std::optional<std::filesystem::path> FoundMapFile(MapFileLookup lookup, std::string_view name,
                                                  std::string_view what,
                                                  const LineContext& named_at) {
  const auto quoted = [](std::string_view text) { return "\"" + std::string(text) + "\""; };
  const std::string file = std::string(what) + " name ";
  switch (lookup.result) {
    case Result::kFound:
      break;
    case Result::kMissing:
      return std::nullopt;
    case Result::kOutside:
      // Fail does not return, so neither failing case runs on into the code below it.
      Fail(named_at.file, named_at.line, file + "leaves the map's folder: " + std::string(name));
    case Result::kAmbiguous:
      Fail(named_at.file, named_at.line,
           file + quoted(name) + " matches both " + quoted(PathText(lookup.path.filename())) +
               " and " + quoted(PathText(lookup.other.filename())) +
               ", which differ only in letter case");
  }
  return std::move(lookup.path);
}

bool NameLeavesTheFolder(std::string_view name) { return !StepsInsideTheFolder(name); }

bool HasLevelExtension(const std::filesystem::path& path) {
  const std::u8string extension = path.extension().u8string();
  return EqualIgnoringAsciiCase<char8_t>(extension, u8".level");
}

}  // namespace quarvel
