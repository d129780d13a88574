// Fan-made maps of the sample as Remastered scripts: their own background,
// track and derelicts, as the tables give them, checked by hand here.
#include <gtest/gtest.h>

#include <string>

#include "tests/conversion/pass_runner.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::Session;

struct SceneCase {
  std::string map;         // under the sample's HW1_maps
  std::string background;  // the loadBackground line's name
  std::string music;       // the setDefaultMusic line's path
  std::string first_derelict;
  std::string derelicts;  // the summary's last line
};

class RealCorpusSceneTest : public ::testing::TestWithParam<SceneCase> {};

TEST_P(RealCorpusSceneTest, IsTheMapsOwn) {
  const fs::path folder = testing::RealMapsDir() / "corpus" / "HW1_maps" / GetParam().map;
  const auto levels = testing::LevelFilesUnder(folder);
  if (levels.empty()) GTEST_SKIP() << "no map sample at " << folder;
  Session session;
  session.edition = GameEdition::kRemastered;
  ScratchDir out;
  auto error = session.Open(levels.front());
  ASSERT_EQ(error, std::nullopt) << error->Message();
  error = RunExportPass(platform::SystemFileSystem(), session.state,
                        RemasteredScene(session.state.map.level, std::nullopt, std::nullopt),
                        out / "out.level");
  ASSERT_EQ(error, std::nullopt) << error->Message();
  const std::string script = testing::ReadFile(out / "out.level");
  EXPECT_NE(script.find("  loadBackground (\"" + GetParam().background + "\")\r\n"),
            std::string::npos);
  EXPECT_NE(script.find("  setDefaultMusic(\"" + GetParam().music + "\")\r\n"), std::string::npos);
  EXPECT_NE(script.find(GetParam().first_derelict + "\r\n"), std::string::npos)
      << script.substr(script.find("addSquadron"), 200);
  EXPECT_EQ(session.summary.back(), GetParam().derelicts);
  EXPECT_TRUE(testing::LuaLoads(out / "out.level"));
  EXPECT_TRUE(testing::LuaRuns(out / "out.level"));
}

INSTANTIATE_TEST_SUITE_P(
    Maps, RealCorpusSceneTest,
    ::testing::Values(
        // "Background ez10, 180, 0", "SongNumber 1"; the first derelict
        // "ScaffoldFingerA_scarred,-5000.0,-3000.0,-500.0,-11.4,-70.9" of an
        // editor-made map, as written; four types without a ship.
        SceneCase{"Strange Matters5", "ez10", "Data:sound/music/ambient/A04_mission5",
                  "  addSquadron(\"Derelict_0\", \"Der_ScaffoldFingerA_scarred\", {-3077, -307.7, "
                  "-1846.2}, -1, {0, -160.9, -11.4}, 0, 0)",
                  "228 derelicts placed, 14 left out (IonCannonFrigate, SalCapCorvette, "
                  "StandardFrigate, ResourceController)"},
        // "Background ez12, 180, 0", "SongNumber 49": no track of that number.
        SceneCase{"Cloud2", "ez12", "Data:sound/music/ambient/amb_01",
                  "  addSquadron(\"Derelict_0\", \"Der_ScaffoldFingerA_scarred\", {20798.6738, "
                  "5961.3798, 93660.1876}, -1, {0, 38, 173}, 0, 0)",
                  "76 derelicts placed, 0 left out"},
        // No Background line, "SongNumber -1": the defaults.
        SceneCase{"Badlands4", "black", "Data:sound/music/ambient/amb_01",
                  "  addSquadron(\"Derelict_0\", \"Der_ScaffoldFingerB_scarred\", {-381.548, 0, "
                  "12.308}, -1, {0, -57.4, -68.5}, 0, 0)",
                  "578 derelicts placed, 0 left out"}));

}  // namespace
}  // namespace quarvel
