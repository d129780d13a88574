#include "fuzz/whole_pass_property.h"

#include <array>
#include <fstream>
#include <sstream>
#include <string_view>

#include "conversion/conversion_pass.h"
#include "conversion/export_pass.h"
#include "platform/memory_file_system.h"

namespace quarvel::fuzz {
namespace {

namespace fs = std::filesystem;

// The order is part of the input format: part n gets the name at index n, so reordering changes
// what stored inputs mean.
constexpr std::array<const char*, 8> kFileNames = {"map.level",
                                                   "Mothership_0.missphere",
                                                   "Mothership_1.missphere",
                                                   "Mothership_2.missphere",
                                                   "Mothership_3.missphere",
                                                   "Mothership_4.missphere",
                                                   "Mothership_5.missphere",
                                                   "ResourceSphere_1.missphere"};
constexpr std::string_view kUntouched = "a file of the user's own\n";

// A file that cannot be opened gives an empty text, so the parts joined after it keep their
// positions.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

}  // namespace

WholePassProperty::WholePassProperty(const std::string& harness_path) : lua_(harness_path) {}

std::string WholePassProperty::Check(const std::uint8_t* data, std::size_t size) {
  const fs::path map = "map";
  const fs::path destination = "result.level";
  platform::MemoryFileSystem files;
  const fs::path working_file = "output.tmp";
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t begin = 0;
  for (std::size_t part = 0; part < kFileNames.size() && begin <= input.size(); ++part) {
    std::size_t end = input.find('\0', begin);
    if (end == std::string_view::npos) end = input.size();
    files.Add(map / kFileNames[part], std::string(input.substr(begin, end - begin)));
    begin = end + 1;
  }
  files.Add(destination, std::string(kUntouched));

  ConversionState state;
  RandomSource random;
  std::vector<std::string> summary;
  // Twice, as a user opens one map after another in one run: for Homeworld
  // 2, then for the Remastered edition, which takes more players.
  for (const GameEdition edition : {GameEdition::kHomeworld2, GameEdition::kRemastered}) {
    const std::string before = files.Contents(destination).value_or("");
    PassFiles pass_files(files, {working_file});
    const auto open_error = RunConversionPass(pass_files, state, random, map / "map.level", summary,
                                              {}, nullptr, edition);
    if (open_error && open_error->Message().empty()) return "an Open failed without a message";
    // The Remastered edition's has one more: its derelicts.
    const std::size_t lines = edition == GameEdition::kRemastered ? 5 : 4;
    if (summary.size() > lines) return "more summary lines than an Open lists";
    const auto export_error = RunExportPass(files, state, "black", "amb_01", destination);
    if (files.open_files() != 0) return "a file was left open";
    const std::string saved = files.Contents(destination).value_or("");
    if (open_error || export_error) {
      if (export_error && export_error->Message().empty())
        return "a Convert failed without a message";
      if (saved != before) return "a failed conversion changed the destination";
      continue;
    }
    if (summary.size() != lines)
      return "a completed Open listed " + std::to_string(summary.size()) + " lines";
    if (!saved.ends_with("\r\nend\r\n")) return "the saved script does not end with \"end\"";
    if (saved != files.Contents(working_file))
      return "the saved script differs from the working file";
    if (std::string why = lua_.Check(saved); !why.empty())
      return "the saved script fails the Lua check: " + why;
  }
  return "";
}

std::string JoinMapFiles(const fs::path& level_file) {
  std::string joined = ReadAll(level_file);
  const fs::path folder = level_file.parent_path();
  for (std::size_t part = 1; part < kFileNames.size(); ++part) {
    joined += '\0';
    joined += ReadAll(folder / kFileNames[part]);
  }
  return joined;
}

}  // namespace quarvel::fuzz
