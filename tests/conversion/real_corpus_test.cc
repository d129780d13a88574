// Fan-made maps from the public archive, as players have them: every level
// file converts with a start point for each player and a script that Lua
// loads, except those the game cannot play either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "tests/conversion/corpus_failures.h"
#include "tests/conversion/pass_runner.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using testing::LuaLoads;
using testing::ReadFile;
using testing::ScratchDir;
using testing::Session;

using testing::ExpectedFailures;

int CountOf(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

TEST(RealCorpus, EveryMapThatTheGamePlaysConverts) {
  const fs::path root = testing::RealMapsDir() / "corpus";
  const auto levels = testing::LevelFilesUnder(root);
  if (levels.empty()) GTEST_SKIP() << "no map sample at " << root;
  int converted = 0;
  for (const fs::path& level : levels) {
    const std::string name = level.lexically_relative(root).generic_string();
    SCOPED_TRACE(name);
    Session session;
    ScratchDir out;
    auto error = session.Open(level);
    if (!error) error = session.Convert(out / "out.level");
    const auto expected = ExpectedFailures().find(name);
    if (expected != ExpectedFailures().end()) {
      ASSERT_TRUE(error.has_value());
      EXPECT_TRUE(error->reason.starts_with(expected->second)) << error->Message();
      if (expected->second == TooManyPlayersReason(GameEdition::kHomeworld2)) {
        Session pack;
        pack.edition = GameEdition::kRemastered;
        EXPECT_EQ(pack.Open(level), std::nullopt);
      }
      continue;
    }
    ASSERT_EQ(error, std::nullopt) << error->Message(true);
    const std::string script = ReadFile(out / "out.level");
    const LevelHeader& header = session.state.map.level;
    const int players = static_cast<int>(header.players.size());
    EXPECT_EQ(CountOf(script, "  addPoint(\"StartPos"), players);
    // The game's count, from the map's name: the players without a sphere
    // are each named in a warning, and nothing else is warned of.
    EXPECT_EQ(players + std::ssize(header.missing_players), header.player_count);
    ASSERT_EQ(session.state.open.warnings.size(), header.missing_players.size());
    for (const ConversionError& warning : session.state.open.warnings) {
      EXPECT_TRUE(warning.reason.ends_with(" has no mission sphere and is left out"))
          << warning.Message();
    }
    EXPECT_TRUE(LuaLoads(out / "out.level"));
    ++converted;
  }
  EXPECT_EQ(converted + static_cast<int>(ExpectedFailures().size()),
            static_cast<int>(levels.size()));
}

}  // namespace
}  // namespace quarvel
