// Every editor-made map under the shared real maps converts, with the
// counts of its resource file, whatever its line ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/conversion/pass_runner.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScratchDir;
using testing::Session;
using testing::WriteFile;

int CountLinesStarting(const fs::path& file, const std::string& prefix) {
  const std::string text = ReadFile(file);
  int count = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, prefix.size(), prefix) == 0) ++count;
    at = text.find('\n', at);
    if (at == std::string::npos) break;
    ++at;
  }
  return count;
}

// A copy of a map folder with every LF turned into CR LF, as the game shipped it.
fs::path CrLfCopy(const fs::path& level, const fs::path& into) {
  for (const auto& entry : fs::directory_iterator(level.parent_path())) {
    std::string text = ReadFile(entry.path());
    std::string converted;
    for (char c : text) {
      if (c == '\n') converted += '\r';
      converted += c;
    }
    WriteFile(into / entry.path().filename(), converted);
  }
  return into / level.filename();
}

// A Homeworld 2 map has at most six players; the seven-player map is
// refused with a clear word instead of being cut down.
bool HasMoreThanSixPlayers(const fs::path& level) {
  return CountLinesStarting(level, "MissionSphere") - 1 > 6;
}

TEST(RealMaps, EveryMapConvertsWithItsCounts) {
  const auto levels = testing::LevelFilesUnder(testing::RealMapsDir() / "hw1");
  if (levels.empty()) GTEST_SKIP() << "no real maps at " << testing::RealMapsDir();
  for (const fs::path& level : levels) {
    SCOPED_TRACE(level.string());
    Session session;
    ScratchDir out;
    if (HasMoreThanSixPlayers(level)) {
      const auto error = session.Open(level);
      ASSERT_TRUE(error.has_value());
      EXPECT_TRUE(error->Message().ends_with(": more than six mothership spheres"));
      continue;
    }
    ASSERT_EQ(session.Open(level), std::nullopt);
    ASSERT_EQ(session.Convert(out / "out.level"), std::nullopt);
    const fs::path resources = level.parent_path() / "ResourceSphere_1.missphere";
    const int players = static_cast<int>(session.state.map.level.players.size());
    EXPECT_EQ(session.summary,
              (std::vector<std::string>{
                  std::to_string(players) + " Starting points found",
                  std::to_string(CountLinesStarting(resources, "Resources    Asteroid")) +
                      " Asteroids found",
                  std::to_string(CountLinesStarting(resources, "Resources    DustCloud")) +
                      " Dust clouds found",
                  std::to_string(CountLinesStarting(resources, "Resources    Nebula")) +
                      " Nebulas found"}));
    EXPECT_EQ(players, CountLinesStarting(level, "MissionSphere") - 1);
  }
}

TEST(RealMaps, LfAndCrLfCopiesGiveTheSameScript) {
  const auto levels = testing::LevelFilesUnder(testing::RealMapsDir() / "hw1");
  if (levels.empty()) GTEST_SKIP() << "no real maps at " << testing::RealMapsDir();
  for (const fs::path& level : levels) {
    SCOPED_TRACE(level.string());
    if (HasMoreThanSixPlayers(level)) continue;
    ScratchDir copy;
    ScratchDir out;
    Session lf;
    Session crlf;
    ASSERT_EQ(lf.Open(level), std::nullopt);
    ASSERT_EQ(lf.Convert(out / "lf.level"), std::nullopt);
    ASSERT_EQ(crlf.Open(CrLfCopy(level, copy.path())), std::nullopt);
    ASSERT_EQ(crlf.Convert(out / "crlf.level"), std::nullopt);
    EXPECT_EQ(ReadFile(out / "lf.level"), ReadFile(out / "crlf.level"));
  }
}

TEST(RealMaps, EditorMapsStartEachPlayerWhereItsMissionFileSays) {
  const fs::path level =
      testing::RealMapsDir() / "hw1" / "BellyOfTheBeast2" / "BellyOfTheBeast2.level";
  if (!fs::exists(level)) GTEST_SKIP() << "no real maps at " << testing::RealMapsDir();
  Session session;
  ASSERT_EQ(session.Open(level), std::nullopt);
  // The first sphere is player 1's, whose Mothership_1 has its mothership at
  // 67698, 0, 0; the sphere's own position is the editor's placeholder. The
  // start points follow the players' numbers, so player 0 starts first.
  const auto& starts = session.state.map.starts;
  EXPECT_EQ(starts[0].position[0], -64319);
  EXPECT_EQ(starts[1].position[0], 67698);
  EXPECT_EQ(starts[1].position[1], 0);
  EXPECT_EQ(starts[1].position[2], 0);
}

}  // namespace
}  // namespace quarvel
