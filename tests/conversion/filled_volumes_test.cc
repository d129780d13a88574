// An Open that fills each resource volume as the game does: its objects,
// the mix its .dist gives, every object inside its volume, the failures
// where the game stops, and the same bytes however the work is shared.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "conversion/script_text.h"
#include "tests/conversion/memory_map.h"
#include "tests/conversion/pass_runner.h"

namespace quarvel {
namespace {

using testing::MemoryMap;
using testing::MemorySession;

constexpr const char* kAsteroidDist =
    "Asteroid0 1\r\nAsteroid1 2\r\nAsteroid2 3\r\n"
    "Asteroid3 4\r\nAsteroid4 5\r\n";
constexpr const char* kCloudDist =
    "DustCloud0 1\nDustCloud1 1\nDustCloud2 1\nDustCloud3 2\n"
    "GasCloud0 1\nGasCloud1 1\n";
// Mystic Clock's rec.dist: the sums pass 65535 and wrap, and every draw is
// Asteroid0.
constexpr const char* kWrappedDist =
    "Asteroid0 1499\nAsteroid1 1\nAsteroid2\nAsteroid3\nAsteroid4\n";

// Everything heard, by kind.
struct Heard : MapListener {
  std::vector<std::pair<ResourceKind, ScriptResource>> resources;
  void OnStartPoint(int, const Hw2Position&) override {}
  void OnResource(ResourceKind kind, const Hw2Position& at, double size) override {
    resources.push_back({kind, {at, size}});
  }
  void OnWorldBounds(const Hw2Position&) override {}
};

struct Opened {
  std::string script;
  std::vector<std::string> summary;
  std::string error = "none";
  std::vector<std::filesystem::path> inputs;
};

Opened OpenFilled(const std::string& resources, ResourcePassOptions options = {},
                  GameEdition edition = GameEdition::kHomeworld2,
                  const std::string& spheres = testing::kSpheres, Heard* heard = nullptr) {
  MemoryMap map;
  map.File("m0.missphere", testing::kMothershipAtOrigin).File("res.missphere", resources);
  map.File("Rocks.dist", kAsteroidDist).File("clouds.dist", kCloudDist);
  map.File("rec.dist", kWrappedDist).File("zero.dist", "Asteroid0 0\nAsteroid1 0\n");
  map.File("regrowth.dist", "DustCloud0 5 0\n");
  const auto level = map.Level(spheres + testing::kBounds);
  MemorySession session;
  options.fill = true;
  session.options = options;
  session.edition = edition;
  session.listener = heard;
  Opened opened;
  if (const auto error = session.Open(level)) opened.error = error->Message();
  opened.script = session.Script();
  opened.summary = session.summary;
  opened.inputs = session.state.open.input_files;
  return opened;
}

// The script's lines after the one that begins with `head`, up to the next
// comment or the end of DetermChunk.
std::vector<std::string> VolumeLines(const std::string& script, const std::string& head) {
  std::vector<std::string> lines;
  bool in = false;
  for (const std::string& line : testing::Lines(script)) {
    if (in && (line.starts_with("  --") || line.empty() || line == "end")) break;
    if (in) lines.push_back(line);
    if (line.starts_with(head)) in = true;
  }
  return lines;
}

int Count(const std::vector<std::string>& lines, const std::string& part) {
  int n = 0;
  for (const std::string& line : lines) n += line.find(part) != std::string::npos ? 1 : 0;
  return n;
}

// The script's place back in the first game's units and axes.
std::array<double, 3> MapPlace(const Hw2Position& at) {
  return {at.x / 0.6154, at.z / 0.6154, at.y / 0.6154};
}

TEST(FilledVolumes, PlaceEveryObjectOfEachVolumeInTheMixOfItsDist) {
  const std::string resources =
      "; every layout\r\n"
      "Resources    Asteroid,1000,2000,3000,Sphere,Rocks.dist,30,500\r\n"
      "Resources    Asteroid,0,0,0,Sphere,rocks.DIST,15,900,0,0,0,2,?\r\n"
      "Resources    Asteroid,-5000,0,0,Cylinder,Rocks.dist,45,300,6000,-30.6,-102.8,0,?\r\n"
      "Resources    Asteroid,0,-5000,0,Rectangle,Rocks.dist,60,100,200,300,0,0,?\r\n"
      "Resources    DustCloud,0,0,9000,Sphere,clouds.dist,10,400\r\n"
      "Resources    GasCloud,0,0,-9000,Sphere,clouds.dist,3,400\r\n"
      "Resources    Asteroid,7,7,7,Sphere,rec.dist,15,100\r\n"
      "Resources    Nebula,0,0,0,Nebula,n.dist,1,12000.0,24000.0,0.0,0.0,0,?\r\n"
      "Resources    Asteroid,0,0,0,Nebula,n.dist,1,800,900,0,0,0,?\r\n";
  Heard heard;
  const Opened opened =
      OpenFilled(resources, {}, GameEdition::kHomeworld2, testing::kSpheres, &heard);
  ASSERT_EQ(opened.error, "none");
  EXPECT_EQ(opened.summary, (std::vector<std::string>{"1 Starting points found",
                                                      "5 Asteroids found", "2 Dust clouds found",
                                                      "2 Nebulas found", "178 objects placed"}));
  // 1 to 5 of 15 parts.
  const auto cube = VolumeLines(opened.script, "  -- res.missphere:2: 30 objects");
  ASSERT_EQ(cube.size(), 30U);
  EXPECT_EQ(Count(cube, "addPebble(\"Pebble_"), 2);
  EXPECT_EQ(Count(cube, "\"Asteroid_3\", {"), 4 + 6);
  EXPECT_EQ(Count(cube, ", 4.8, 0, 0, 0, 0)"), 6);
  EXPECT_EQ(Count(cube, "\"Asteroid_4\", {"), 8);
  EXPECT_EQ(Count(cube, "\"Asteroid_5\", {"), 10);
  EXPECT_EQ(VolumeLines(opened.script, "  -- res.missphere:3: 15 objects").size(), 15U);
  EXPECT_EQ(VolumeLines(opened.script, "  -- res.missphere:4: 45 objects").size(), 45U);
  EXPECT_EQ(VolumeLines(opened.script, "  -- res.missphere:5: 60 objects").size(), 60U);
  // A cloud and its pair are two lines of one object; 1, 1, 1, 2 of 5.
  const auto dust = VolumeLines(opened.script, "  -- res.missphere:6: 10 objects");
  ASSERT_EQ(dust.size(), 20U);
  EXPECT_EQ(Count(dust, "\"DustCloud_NoRes\", {"), 4);
  EXPECT_EQ(Count(dust, "\"DustCloud_NoRes2\", {"), 2);
  EXPECT_EQ(Count(dust, "\"DustCloud_NoRes3\", {"), 4);
  EXPECT_EQ(Count(dust, "addAsteroid("), 10);
  // GasCloud0 and 1 are the first two dust clouds.
  const auto gas = VolumeLines(opened.script, "  -- res.missphere:7: 3 objects");
  EXPECT_EQ(Count(gas, "0, 100)"), 2);
  EXPECT_EQ(Count(gas, "0, 200)"), 1);
  EXPECT_EQ(
      Count(VolumeLines(opened.script, "  -- res.missphere:8: 15 objects"), "addPebble(\"Pebble_"),
      15);
  // Nebula lines, and lines of the Nebula layout, stay one nebula.
  EXPECT_EQ(Count(testing::Lines(opened.script), "addNebula("), 2);

  // Every object heard, in its volume: the first's cube about its centre.
  ASSERT_EQ(heard.resources.size(), 178U + 13U + 2U);
  for (std::size_t k = 0; k < 30; ++k) {
    const std::array<double, 3> at = MapPlace(heard.resources[k].second.position);
    EXPECT_LE(std::abs(at[0] - 1000), 500 + 1e-6);
    EXPECT_LE(std::abs(at[1] - 2000), 500 + 1e-6);
    EXPECT_LE(std::abs(at[2] - 3000), 500 + 1e-6);
  }
  for (std::size_t k = 30; k < 45; ++k) {
    const std::array<double, 3> at = MapPlace(heard.resources[k].second.position);
    const double radius = std::hypot(at[0], at[1], at[2]);
    EXPECT_GE(radius, 450 - 1e-6);
    EXPECT_LT(radius, 900 + 1e-6);
  }
  for (std::size_t k = 90; k < 150; ++k) {
    const std::array<double, 3> at = MapPlace(heard.resources[k].second.position);
    EXPECT_LE(std::abs(at[0]), 100 + 1e-6);
    EXPECT_LE(std::abs(at[1] + 5000), 200 + 1e-6);
    EXPECT_LE(std::abs(at[2]), 300 + 1e-6);
  }
  EXPECT_EQ(heard.resources.back().first, ResourceKind::kNebula);
  // The .dist files read are the Open's inputs: a Convert never saves over them.
  const std::vector<std::filesystem::path> dists(opened.inputs.end() - 3, opened.inputs.end());
  EXPECT_EQ(dists, (std::vector<std::filesystem::path>{"map/Rocks.dist", "map/clouds.dist",
                                                       "map/rec.dist"}));
}

// What a listener hears is what the script holds: each object's line, in
// order, with the very numbers of its text.
TEST(FilledVolumes, AreHeardLineForLineWithTheScriptsNumbers) {
  const std::string resources =
      "Resources    Asteroid,100,-200,300,Cylinder,Rocks.dist,40,700,5000,-30.6,-102.8,0,?\r\n"
      "Resources    DustCloud,-9000,0,-50,Sphere,clouds.dist,12,4000,0,0,0,2,?\r\n";
  Heard heard;
  const std::string spheres =
      "MissionSphere    -1,?,ResourceSphere,5000,-700.5,20,30000,33.5,res.missphere,?\r\n"
      "MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0\r\n";
  const Opened opened = OpenFilled(resources, {}, GameEdition::kHomeworld2, spheres, &heard);
  ASSERT_EQ(opened.error, "none");
  std::vector<std::string> objects;
  for (const std::string& line : testing::Lines(opened.script)) {
    if (line.starts_with("  addAsteroid(") || line.starts_with("  addPebble(") ||
        line.starts_with("  addDustCloud(")) {
      objects.push_back(line);
    }
  }
  ASSERT_EQ(objects.size(), heard.resources.size());
  ASSERT_EQ(objects.size(), 40U + 2 * 12U);
  for (std::size_t k = 0; k < objects.size(); ++k) {
    const auto& [kind, resource] = heard.resources[k];
    const Hw2Position& at = resource.position;
    EXPECT_NE(objects[k].find("{" + FormatScriptNumber(at.x) + "," + FormatScriptNumber(at.y) +
                              "," + FormatScriptNumber(at.z) + "}"),
              std::string::npos)
        << objects[k];
    EXPECT_EQ(kind == ResourceKind::kDustCloud, objects[k].starts_with("  addDustCloud("));
    EXPECT_TRUE(objects[k].ends_with(", " + FormatScriptNumber(resource.size) + ")") ||
                objects[k].ends_with(", " + FormatScriptNumber(resource.size) + ", 0, 0, 0, 0)") ||
                (resource.size == 0 && objects[k].ends_with(", 0, 0, 0)")))
        << objects[k];
  }
}

// Each failure where the game stops, at the line that names it, with the
// volumes before it written and nothing of its own.
struct FailureCase {
  std::string line;
  const char* message;
};

class FilledVolumeFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FilledVolumeFailureTest, StopsWhereTheGameStops) {
  const std::string before = "Resources    Asteroid,0,0,0,Sphere,Rocks.dist,5,100\r\n";
  const Opened opened = OpenFilled(before + GetParam().line + "\r\n");
  EXPECT_EQ(opened.error, GetParam().message);
  EXPECT_EQ(Count(testing::Lines(opened.script), "  -- res.missphere:"), 1);
  EXPECT_TRUE(opened.script.ends_with(", 0, 0, 0, 0)\r\n")) << opened.script;
  EXPECT_EQ(opened.summary, std::vector<std::string>{"1 Starting points found"});
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FilledVolumeFailureTest,
    ::testing::Values(
        FailureCase{"Resources    Asteroid,0,0,0,Sphere,oddity.dist,5,100",
                    "res.missphere:2: distribution file not found: oddity.dist"},
        FailureCase{"Resources    Asteroid,0,0,0,Sphere,zero.dist,5,100",
                    "res.missphere:2: weights that sum to 0 in 16 bits, which stops the game: "
                    "the first values of Asteroid0..4 in zero.dist"},
        FailureCase{"Resources    DustCloud,0,0,0,Sphere,regrowth.dist,5,100",
                    "res.missphere:2: weights that sum to 0 in 16 bits, which stops the game: "
                    "the second (regrowth) values of DustCloud0..3 in regrowth.dist"},
        // Rocks.dist has no dust cloud.
        FailureCase{"Resources    DustCloud,0,0,0,Sphere,Rocks.dist,5,100",
                    "res.missphere:2: weights that sum to 0 in 16 bits, which stops the game: "
                    "the first values of DustCloud0..3 in Rocks.dist"},
        FailureCase{"Resources    Asteroid,0,0,0,Sphere,?,5,100",
                    "res.missphere:2: field 5 names no distribution file, which stops "
                    "the game: \"0\" (or \"?\")"},
        FailureCase{"Resources    Asteroid,0,0,0,Ring,Rocks.dist,5,100",
                    "res.missphere:2: unknown layout \"Ring\": the game takes Sphere, Cylinder, "
                    "Rectangle or Nebula, written so"},
        FailureCase{"Resources    Asteroid,1" + std::string(307, '0') +
                        ",0,0,Sphere,Rocks.dist,5,1" + std::string(307, '0'),
                    "res.missphere:2: the volume reaches out of the range of a number"}));

// Without filling, nothing of it: no .dist is looked for, no comment, no
// fifth line.
TEST(FilledVolumes, AreNothingWithoutTheOption) {
  MemoryMap map;
  const auto level = testing::SimpleMap(map, "", testing::kMothership,
                                        "Resources    Asteroid,0,0,0,Sphere,oddity.dist,5,100\r\n");
  MemorySession session;
  ASSERT_EQ(session.Open(level), std::nullopt);
  EXPECT_EQ(session.summary.size(), 4U);
  EXPECT_EQ(session.Script().find("--"), std::string::npos);
  EXPECT_NE(session.Script().find("  addAsteroid(\"Asteroid_"), std::string::npos);
}

// Filled volumes draw nothing from the run's generator: a map gives the
// same bytes alone and after others.
TEST(FilledVolumes, GiveTheSameBytesAloneAndAfterAnotherMap) {
  const std::string resources =
      "Resources    Asteroid,0,0,0,Cylinder,Rocks.dist,40,300,900,5,6\r\n";
  MemoryMap map;
  map.File("m0.missphere", testing::kMothership).File("res.missphere", resources);
  map.File("Rocks.dist", kAsteroidDist);
  const auto level = map.Level(std::string(testing::kSpheres) + testing::kBounds);
  MemoryMap other;
  const auto other_level =
      testing::SimpleMap(other, "", testing::kMothership, "Resources    Asteroid,1,2,3,a,b,15\r\n");
  MemorySession alone;
  alone.options.fill = true;
  ASSERT_EQ(alone.Open(level), std::nullopt);
  MemorySession after;
  ASSERT_EQ(after.Open(other_level), std::nullopt);  // draws a type from the run's generator
  after.options.fill = true;
  ASSERT_EQ(after.Open(level), std::nullopt);
  EXPECT_TRUE(after.Script() == alone.Script());
}

// The same script, summary, objects heard and first failure for any
// threads and blocks, with volumes too big to compose ahead, volumes in
// a turned sphere and failures late in a long file.
TEST(FilledVolumes, ConvertAlikeOnAnyThreadsAndBlocks) {
  std::mt19937 rng(5);
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char* const kLayouts[] = {"Sphere", "Cylinder", "Rectangle"};
  std::string text;
  for (int k = 0; k < 300; ++k) {
    const bool cloud = pick(4) == 0;
    text += std::string("Resources    ") + (cloud ? "DustCloud," : "Asteroid,") +
            std::to_string(pick(200000) - 100000) + "," + std::to_string(pick(9000)) + ",-" +
            std::to_string(pick(5000)) + ".5," + kLayouts[pick(3)] + "," +
            (cloud ? "clouds.dist," : "Rocks.dist,") + std::to_string(pick(60)) + ",3000," +
            std::to_string(pick(9000)) + ",-30.6," + std::to_string(pick(360)) + "," +
            std::to_string(pick(4)) + ",?" + (pick(2) == 0 ? "\r\n" : "\n");
    if (k == 150) text += "Resources    Asteroid,0,0,0,Sphere,Rocks.dist,20000,5000\r\n";
    if (k % 50 == 7) text += "Resources    Nebula,1,2,3,Nebula,n,1,70,80\r\n";
  }
  std::string failing = text;
  failing += "Resources    Asteroid,0,0,0,Sphere,missing.dist,5,100\r\n";
  const std::string turned =
      "MissionSphere    -1,?,ResourceSphere,5000,-700.5,20,30000,33.5,res.missphere,?\r\n"
      "MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0\r\n";
  for (const std::string* resources : {&text, &failing}) {
    for (const std::string& spheres : {std::string(testing::kSpheres), turned}) {
      Heard one_heard;
      const Opened one =
          OpenFilled(*resources, {1, 1}, GameEdition::kRemastered, spheres, &one_heard);
      ASSERT_EQ(one.error, resources == &text ? "none"
                                              : "res.missphere:308: distribution file not found: "
                                                "missing.dist");
      for (const int threads : {1, 2, 3, 8}) {
        for (const std::size_t block_size : {std::size_t{5}, std::size_t{700}, kFillBlockSize}) {
          SCOPED_TRACE(std::to_string(threads) + " threads, blocks of " +
                       std::to_string(block_size));
          Heard many_heard;
          const Opened many = OpenFilled(*resources, {threads, block_size},
                                         GameEdition::kRemastered, spheres, &many_heard);
          ASSERT_EQ(many.error, one.error);
          ASSERT_EQ(many.summary, one.summary);
          ASSERT_TRUE(many.script == one.script);
          ASSERT_EQ(many_heard.resources.size(), one_heard.resources.size());
        }
      }
    }
  }
}

// However many objects: past 20,000 lines the script goes on in local
// functions, and Lua loads and runs it.
TEST(FilledVolumes, LoadInLuaAtAnySize) {
  testing::ScratchDir out;
  const std::filesystem::path script = out / "filled.level";
  MemoryMap map;
  map.File("m0.missphere", testing::kMothership)
      .File("res.missphere",
            "Resources    Asteroid,0,0,0,Cylinder,Rocks.dist,30000,3000,90000,10,20\r\n"
            "Resources    DustCloud,0,0,0,Sphere,clouds.dist,12000,40000\r\n");
  map.File("Rocks.dist", kAsteroidDist).File("clouds.dist", kCloudDist);
  const auto level = map.Level(std::string(testing::kSpheres) + testing::kBounds);
  MemorySession session;
  session.options.fill = true;
  ASSERT_EQ(session.Open(level), std::nullopt);
  ASSERT_EQ(session.Convert("filled.level"), std::nullopt);
  testing::WriteFile(script, *session.files.Contents("filled.level"));
  EXPECT_EQ(session.summary.back(), "42000 objects placed");
  EXPECT_EQ(Count(testing::Lines(testing::ReadFile(script)), "do local function part()"), 2);
  EXPECT_TRUE(testing::LuaLoads(script));
  EXPECT_TRUE(testing::LuaRuns(script));
}

}  // namespace
}  // namespace quarvel
