// Fan-made maps from the public archive, as players have them: every level
// file converts with a start point for each player and a script that Lua
// loads, except those the game cannot play either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "tests/conversion/pass_runner.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using testing::LuaLoads;
using testing::ReadFile;
using testing::ScratchDir;
using testing::Session;

// The level files that fail, by their path under the sample, and the
// reason each gives. Each stops the game too: it names a file its folder
// does not hold, which the game cannot open, or, for Legacy5, a mothership
// line whose first number the game reads as two, so that its race is
// "72.0", where the game stops with "Bad shiprace". Those of more than six
// players are refused only by Homeworld 2's six slots: the Remastered
// edition's pack takes them.
const std::map<std::string, std::string>& ExpectedFailures() {
  static const std::map<std::string, std::string> failures = {
      {"HW1_maps/Capital Ship Wars4/Capital Ship Wars4.level", "resource file not found"},
      {"HW1_maps/Domination8/Domination8.level", "more than six mothership spheres"},
      {"HW1_maps/Fate of Talas4/DustCloud2.level", "resource file not found"},
      {"HW1_maps/GreatWall7/GreatWall7.level", "more than six mothership spheres"},
      {"HW1_maps/Infinity II8/Infinity II8.level", "more than six mothership spheres"},
      {"HW1_maps/Legacy5/Legacy5.level", "field 1 is not a number"},
      {"HW1_maps/ModGuide8/ModGuide8.level", "more than six mothership spheres"},
      {"HW1_maps/MultiPlayer/Unifission8/Unifission8.level", "more than six mothership spheres"},
      {"HW1_maps/Symphonyofrage2/symphonyofrage2-4.level", "mission file not found"},
      {"HW1_maps/Symphonyofrage2/symphonyofrage4.level", "mission file not found"},
      {"HW1_maps/Talas8/Talas8.level", "more than six mothership spheres"},
      {"HW1_maps/Zeh Squarzy8/Zeh Squarzy8.level", "more than six mothership spheres"},
      {"HW1_maps/d0lt/D0lt Land.level", "mission file not found"},
      {"HW1_maps/d0lt/Level.level", "mission file not found"},
      {"HW1_maps/diamonde/Diamonde4/Diamonde6.level", "mission file not found"},
      {"HW1_maps/tourneymap4/tourneymap4.level", "mission file not found"},
  };
  return failures;
}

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
