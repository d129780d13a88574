#include "conversion/map_files.h"

#include <algorithm>
#include <system_error>

namespace quarvel {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// `folder / component`, or a differently cased entry of `folder`.
std::optional<std::filesystem::path> FindEntry(const std::filesystem::path& folder,
                                               std::string_view component) {
  std::error_code ec;
  std::filesystem::path exact = folder / std::filesystem::path(std::string(component));
  if (std::filesystem::exists(exact, ec)) return exact;
  if (component == "." || component == "..") return std::nullopt;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  // Sorted so that the choice among several differently cased names is stable.
  std::optional<std::filesystem::path> found;
  for (const auto& entry : it) {
    const std::string entry_name = entry.path().filename().string();
    if (EqualIgnoringAsciiCase(entry_name, component) && (!found || entry.path() < *found)) {
      found = entry.path();
    }
  }
  return found;
}

}  // namespace

std::optional<std::string> MapDirectoryOf(std::string_view path) {
  const auto it = std::find_if(path.rbegin(), path.rend(), IsSeparator);
  if (it == path.rend()) return std::nullopt;
  return std::string(path.substr(0, static_cast<std::size_t>(path.rend() - it)));
}

std::optional<std::filesystem::path> FindMapFile(std::string_view map_directory,
                                                 std::string_view name) {
  if (map_directory.empty()) return std::nullopt;
  std::string folder_text(map_directory);
  if (folder_text.size() > 1 && IsSeparator(folder_text.back())) folder_text.pop_back();
  std::filesystem::path path(folder_text);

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
