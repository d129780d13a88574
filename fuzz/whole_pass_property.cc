#include "fuzz/whole_pass_property.h"

#include <array>
#include <fstream>
#include <sstream>
#include <string_view>

#include "conversion/conversion_pass.h"
#include "conversion/export_pass.h"

namespace quarvel::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 8> kFileNames = {"map.level",
                                                   "Mothership_0.missphere",
                                                   "Mothership_1.missphere",
                                                   "Mothership_2.missphere",
                                                   "Mothership_3.missphere",
                                                   "Mothership_4.missphere",
                                                   "Mothership_5.missphere",
                                                   "ResourceSphere_1.missphere"};
constexpr std::string_view kUntouched = "a file of the user's own\n";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

std::size_t OpenFileCount() {
  std::error_code ec;
  std::size_t count = 0;
  for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
    ++count;
  }
  return count;
}

}  // namespace

WholePassProperty::WholePassProperty(fs::path scratch, const std::string& harness_path)
    : scratch_(std::move(scratch)), lua_(harness_path) {
  fs::create_directories(scratch_ / "map");
}

std::string WholePassProperty::Check(const std::uint8_t* data, std::size_t size) {
  const fs::path map = scratch_ / "map";
  const fs::path working_file = scratch_ / "output.tmp";
  const fs::path destination = scratch_ / "result.level";
  std::error_code ec;
  for (const char* name : kFileNames) fs::remove(map / name, ec);
  fs::remove(working_file, ec);

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t begin = 0;
  for (std::size_t part = 0; part < kFileNames.size() && begin <= input.size(); ++part) {
    std::size_t end = input.find('\0', begin);
    if (end == std::string_view::npos) end = input.size();
    std::ofstream(map / kFileNames[part], std::ios::binary)
        .write(input.data() + begin, static_cast<std::streamsize>(end - begin));
    begin = end + 1;
  }
  std::ofstream(destination, std::ios::binary | std::ios::trunc)
      .write(kUntouched.data(), static_cast<std::streamsize>(kUntouched.size()));

  const std::size_t files_before = OpenFileCount();
  ConversionState state;
  RandomSource random;
  std::vector<std::string> summary;
  // Twice, as a user opens one map after another in one run.
  for (int round = 0; round < 2; ++round) {
    const std::string before = ReadAll(destination);
    const auto open_error =
        RunConversionPass(state, random, map / "map.level", working_file, summary);
    if (open_error && open_error->Message().empty()) return "an Open failed without a message";
    if (summary.size() > 4) return "more than four summary lines";
    const auto export_error = RunExportPass(state, working_file, "black", "amb_01", destination);
    if (OpenFileCount() != files_before) return "a file was left open";
    const std::string saved = ReadAll(destination);
    if (open_error || export_error) {
      if (export_error && export_error->Message().empty())
        return "a Convert failed without a message";
      if (saved != before) return "a failed conversion changed the destination";
      continue;
    }
    if (summary.size() != 4)
      return "a completed Open listed " + std::to_string(summary.size()) + " lines";
    if (!saved.ends_with("\r\nend\r\n")) return "the saved script does not end with \"end\"";
    if (saved != ReadAll(working_file)) return "the saved script differs from the working file";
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
