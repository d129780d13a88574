#include "conversion/map_files.h"

#include <algorithm>
#include <system_error>

namespace quarvel {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// On the system's own characters: bytes on POSIX, UTF-16 on Windows.
template <typename Char>
bool EqualIgnoringAsciiCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  auto lower = [](Char c) { return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// `folder / component`, or a differently cased entry of `folder`.
std::optional<std::filesystem::path> FindEntry(const std::filesystem::path& folder,
                                               std::string_view component) {
  std::error_code ec;
  const std::filesystem::path name{std::string(component)};
  std::filesystem::path exact = folder / name;
  if (std::filesystem::exists(exact, ec)) return exact;
  if (component == "." || component == "..") return std::nullopt;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  // Sorted so that the choice among several differently cased names is stable.
  std::optional<std::filesystem::path> found;
  for (const auto& entry : it) {
    const auto entry_name = entry.path().filename();
    if (EqualIgnoringAsciiCase<std::filesystem::path::value_type>(entry_name.native(),
                                                                  name.native()) &&
        (!found || entry.path() < *found)) {
      found = entry.path();
    }
  }
  return found;
}

}  // namespace

std::optional<std::filesystem::path> MapDirectoryOf(const std::filesystem::path& level_file) {
  if (!level_file.has_parent_path() || !level_file.has_filename()) return std::nullopt;
  return level_file.parent_path();
}

std::optional<std::filesystem::path> FindMapFile(const std::filesystem::path& map_directory,
                                                 std::string_view name) {
  if (map_directory.empty()) return std::nullopt;
  std::filesystem::path path = map_directory;

  bool any = false;
  std::size_t begin = 0;
  while (begin <= name.size()) {
    std::size_t end = begin;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view component = name.substr(begin, end - begin);
    if (!component.empty()) {
      auto next = FindEntry(path, component);
      if (!next) return std::nullopt;
      path = std::move(*next);
      any = true;
    }
    begin = end + 1;
  }
  std::error_code ec;
  if (!any || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return path;
}

}  // namespace quarvel
