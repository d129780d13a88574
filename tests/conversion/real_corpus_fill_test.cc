// The sample of fan-made maps filled: each of its volumes gives as many
// objects as its line asks for, in the mix of its .dist file, and every
// script loads and runs in Lua. The sample has no .dist files, so a copy of
// it is given one of known weights for each name its volumes use.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "conversion/game_record.h"
#include "conversion/map_files.h"
#include "tests/conversion/corpus_failures.h"
#include "tests/conversion/pass_runner.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::Session;

constexpr std::string_view kResourceLayout = "wnnnwwnnnnnnn";

// The known weights, and what each type of volume draws from them.
constexpr const char* kKnownDist =
    "Asteroid0 1\r\nAsteroid1 2\r\nAsteroid2 3\r\nAsteroid3 4\r\nAsteroid4 5\r\n"
    "DustCloud0 1\r\nDustCloud1 1\r\nDustCloud2 1\r\nDustCloud3 2\r\nGasCloud0 1\r\nGasCloud1 "
    "1\r\n";
const std::vector<int> kAsteroidWeights = {1, 2, 3, 4, 5};
const std::vector<int> kDustWeights = {1, 1, 1, 2};
const std::vector<int> kGasWeights = {1, 1};

// Largest remainder, ties to the lower kind, worked out here on its own.
std::vector<int> Split(int objects, const std::vector<int>& weights) {
  int total = 0;
  for (const int w : weights) total += w;
  std::vector<int> counts;
  std::vector<std::pair<int, int>> remainders;  // (-remainder, kind): the largest first
  int given = 0;
  for (std::size_t k = 0; k < weights.size(); ++k) {
    const long long exact = static_cast<long long>(objects) * weights[k];
    counts.push_back(static_cast<int>(exact / total));
    remainders.push_back({-static_cast<int>(exact % total), static_cast<int>(k)});
    given += counts.back();
  }
  std::sort(remainders.begin(), remainders.end());
  for (int k = 0; k < objects - given; ++k)
    ++counts[static_cast<std::size_t>(remainders[static_cast<std::size_t>(k)].second)];
  return counts;
}

// The words of a line that the game reads as a record of `key`.
std::optional<Fields> Record(const std::string& line, std::string& scratch) {
  Fields fields;
  const fs::path file = "x";
  if (!ReadGameRecord(line, "Resources", kResourceLayout, {file, 1}, scratch, fields)) {
    return std::nullopt;
  }
  return fields;
}

std::vector<std::string> FileLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::string text = testing::ReadFile(path);
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string::npos) {
      lines.push_back(text.substr(begin));
      break;
    }
    lines.push_back(text.substr(begin, end - begin));
    begin = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// Gives each map folder of the copy a .dist of known weights for every
// name that its sphere files' volumes use and it lacks in any letter case.
void GiveKnownDists(const fs::path& root) {
  std::map<fs::path, std::set<std::string>> names;  // by folder
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!SameName(entry.path().extension().string(), ".missphere")) continue;
    for (const std::string& line : FileLines(entry.path())) {
      std::string scratch;
      const auto fields = Record(line, scratch);
      if (!fields || fields->size() < 6 || (*fields)[5] == "0") continue;
      const std::string name((*fields)[5]);
      if (name.find_first_of("\\/") != std::string::npos) continue;
      for (fs::path folder = entry.path().parent_path(); folder != root.parent_path();
           folder = folder.parent_path()) {
        names[folder].insert(name);
      }
    }
  }
  for (const auto& [folder, wanted] : names) {
    for (const std::string& name : wanted) {
      if (LookUpMapFile(platform::SystemFileSystem(), folder, name).result ==
          MapFileLookup::Result::kMissing) {
        testing::WriteFile(folder / name, kKnownDist);
      }
    }
  }
}

using testing::ExpectedFailures;

// Which kind a script line of a volume is, as the kind tables write them.
int KindOfLine(const std::string& line, VolumeType type, GameEdition edition) {
  const auto has = [&](std::string_view part) { return line.find(part) != std::string::npos; };
  if (type == VolumeType::kAsteroid) {
    if (has("addPebble(")) return 0;
    if (edition == GameEdition::kRemastered) {
      for (int k = 1; k <= 4; ++k) {
        if (has("\"Asteroid" + std::to_string(k) + "_MP\"")) return k;
      }
      return -1;
    }
    if (has("\"Asteroid_3\"")) return has(", 4.8, 0, 0, 0, 0)") ? 2 : 1;
    if (has("\"Asteroid_4\"")) return 3;
    if (has("\"Asteroid_5\"")) return 4;
    return -1;
  }
  const std::array<std::string, 4> sizes = {", 0, 100)", ", 0, 200)", ", 0, 600)", ", 0, 1200)"};
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    if (line.starts_with("  addDustCloud(") && line.ends_with(sizes[k])) return static_cast<int>(k);
  }
  return -1;
}

// Checks each volume of `script`, the map's at `folder`; the sum of their
// objects.
long long CheckVolumes(const std::string& script, const fs::path& folder, GameEdition edition) {
  long long placed = 0;
  const std::vector<std::string> lines = testing::Lines(script);
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const std::string& head = lines[at];
    if (!head.starts_with("  -- ")) continue;
    // "  -- FILE:LINE: N objects"
    const std::size_t objects_at = head.rfind(": ");
    const std::size_t line_at = head.rfind(':', objects_at - 1);
    const std::string file = head.substr(5, line_at - 5);
    const int line = std::stoi(head.substr(line_at + 1));
    const int objects = std::stoi(head.substr(objects_at + 2));
    SCOPED_TRACE(head);
    // The volume's own line says as much.
    const MapFileLookup sphere = LookUpMapFile(platform::SystemFileSystem(), folder, file);
    EXPECT_EQ(sphere.result, MapFileLookup::Result::kFound);
    const std::vector<std::string> sphere_lines = FileLines(sphere.path);
    std::string scratch;
    const auto fields = Record(sphere_lines.at(static_cast<std::size_t>(line - 1)), scratch);
    if (!fields || fields->size() < 7) {
      ADD_FAILURE() << "no volume at its line";
      continue;
    }
    EXPECT_EQ(std::string((*fields)[6]), std::to_string(objects));
    const VolumeType type = SameName((*fields)[0], "Asteroid")   ? VolumeType::kAsteroid
                            : SameName((*fields)[0], "GasCloud") ? VolumeType::kGasCloud
                                                                 : VolumeType::kDustCloud;
    const std::vector<int>& weights = type == VolumeType::kAsteroid   ? kAsteroidWeights
                                      : type == VolumeType::kGasCloud ? kGasWeights
                                                                      : kDustWeights;
    std::vector<int> counts(weights.size(), 0);
    std::size_t next = at + 1;
    for (int k = 0; k < objects; ++k, ++next) {
      // The part functions of a long script may stand between two objects.
      while (lines.at(next).starts_with("  do local") || lines.at(next).starts_with("  end part")) {
        ++next;
      }
      const int kind = KindOfLine(lines.at(next), type, edition);
      EXPECT_GE(kind, 0) << lines.at(next);
      if (kind >= 0) ++counts.at(static_cast<std::size_t>(kind));
      if (type != VolumeType::kAsteroid) ++next;  // the cloud's paired asteroid
    }
    EXPECT_EQ(counts, Split(objects, weights));
    placed += objects;
  }
  return placed;
}

TEST(RealCorpusFilled, EveryVolumeGivesItsObjectsInTheMixOfItsDist) {
  const fs::path sample = testing::RealMapsDir() / "corpus";
  if (testing::LevelFilesUnder(sample).empty()) GTEST_SKIP() << "no map sample at " << sample;
  ScratchDir copy;
  const fs::path root = copy / "corpus";
  fs::copy(sample, root, fs::copy_options::recursive);
  GiveKnownDists(root);
  const auto levels = testing::LevelFilesUnder(root);
  long long total = 0;
  int converted = 0;
  for (const GameEdition edition : {GameEdition::kHomeworld2, GameEdition::kRemastered}) {
    for (const fs::path& level : levels) {
      const std::string name = level.lexically_relative(root).generic_string();
      SCOPED_TRACE(name);
      Session session;
      session.options.fill = true;
      session.edition = edition;
      ScratchDir out;
      auto error = session.Open(level);
      if (!error) error = session.Convert(out / "out.level");
      const auto expected = ExpectedFailures().find(name);
      if (expected != ExpectedFailures().end() &&
          !(edition == GameEdition::kRemastered &&
            expected->second == TooManyPlayersReason(GameEdition::kHomeworld2))) {
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->reason.starts_with(expected->second)) << error->Message();
        continue;
      }
      ASSERT_EQ(error, std::nullopt) << error->Message(true);
      const std::string script = testing::ReadFile(out / "out.level");
      const long long placed = CheckVolumes(script, level.parent_path(), edition);
      ASSERT_TRUE(session.state.map.objects_placed);
      EXPECT_EQ(*session.state.map.objects_placed, placed);
      // After the four of every Open; for the Remastered edition its
      // derelicts' line follows.
      ASSERT_GE(session.summary.size(), 5U);
      EXPECT_EQ(session.summary[4], std::to_string(placed) + " objects placed");
      EXPECT_TRUE(testing::LuaLoads(out / "out.level"));
      EXPECT_TRUE(testing::LuaRuns(out / "out.level"));
      total += placed;
      ++converted;
    }
  }
  EXPECT_GT(total, 100000);
  std::cout << converted << " scripts of " << total << " objects\n";
}

}  // namespace
}  // namespace quarvel
