// The derelicts of a Remastered script: each derelict line of every sphere's
// file as the edition's own ship, placed as the game places it, in file
// order whatever the threads; left out where the edition has no such ship.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/conversion/memory_map.h"

namespace quarvel {
namespace {

using testing::MemoryMap;
using testing::MemorySession;

// Hears what the picture would.
struct HeardDerelicts : MapListener {
  void OnStartPoint(int, const Hw2Position&) override {}
  void OnResource(ResourceKind, const Hw2Position&, double) override {}
  void OnWorldBounds(const Hw2Position&) override {}
  void OnDerelict(const Hw2Position& at, std::string_view type) override {
    placed.push_back(std::string(type) + " " + std::to_string(at.x) + " " + std::to_string(at.y) +
                     " " + std::to_string(at.z));
  }
  void OnDerelictLeftOut(std::string_view type) override { left_out.emplace_back(type); }
  std::vector<std::string> placed;
  std::vector<std::string> left_out;
};

// The resource sphere at (1000, 0, 0), turned by 90 degrees, then the
// player's sphere at the origin; not made by the editor, so the game turns
// and moves what the first places.
constexpr const char* kTurnedSpheres =
    "MissionSphere    -1,?,ResourceSphere,1000,0,0,30000,90,res.missphere,?\r\n"
    "MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0\r\n";

struct Converted {
  std::optional<ConversionError> error;
  std::string script;
  std::vector<std::string> summary;
};

Converted Convert(const std::string& level_head, const std::string& resources,
                  const std::string& mission, GameEdition edition,
                  ResourcePassOptions options = {1}, MapListener* listener = nullptr) {
  MemoryMap map;
  map.File("m0.missphere", mission).File("res.missphere", resources);
  MemorySession session;
  session.edition = edition;
  session.options = std::move(options);
  session.listener = listener;
  Converted converted;
  converted.error = session.Open(map.Level(level_head + testing::kBounds));
  converted.script = session.Script();
  converted.summary = session.summary;
  return converted;
}

std::vector<std::string> SquadronLines(const std::string& script) {
  std::vector<std::string> lines;
  for (std::size_t at = script.find("  addSquadron("); at != std::string::npos;
       at = script.find("  addSquadron(", at + 1)) {
    lines.push_back(script.substr(at, script.find("\r\n", at) - at));
  }
  return lines;
}

const std::string kResources =
    "Resources    Asteroid,1,2,3,Sphere,a.dist,15\r\n"
    "Derelict    Scaffold,100,0,0,5,10,0,?,?\r\n"
    "Derelict    angelmoon,0,0,0,0,0,0,?,?\r\n"
    "Derelict    mattworld,0,0,0,0,0,0,?,?\r\n"
    "Derelict    AngelMoon,0,0,0,0,0,0,?,?\r\n";
const std::string kMission =
    std::string(testing::kMothership) + "Derelict    M13PanelB,0,0,-10,-17.8,3.3,0,?,?\r\n";

TEST(RemasteredDerelicts, ArePlacedByTheirSphereInFileOrder) {
  HeardDerelicts heard;
  const Converted converted =
      Convert(kTurnedSpheres, kResources, kMission, GameEdition::kRemastered, {1}, &heard);
  ASSERT_EQ(converted.error, std::nullopt) << converted.error->Message();
  // (100, 0, 0) turned to (0, 100, 0), moved by (1000, 0, 0), scaled by
  // 0.6154, as X, Z, Y; the sphere's turn adds to the turn about Z.
  EXPECT_EQ(SquadronLines(converted.script),
            (std::vector<std::string>{
                "  addSquadron(\"Derelict_0\", \"Der_Scaffold\", {615.4, 0, 61.54}, -1, "
                "{0, 10, 5}, 0, 0)",
                "  addSquadron(\"Derelict_1\", \"Meg_FoundryDebris_Chunk2\", {0, -6.154, 0}, -1, "
                "{0, -86.7, -17.8}, 0, 0)"}));
  // Among the resource lines, in DetermChunk.
  EXPECT_LT(converted.script.find("addAsteroid"), converted.script.find("Derelict_0"));
  EXPECT_LT(converted.script.find("Derelict_1"), converted.script.find("function NonDetermChunk"));
  ASSERT_EQ(converted.summary.size(), 5U);
  EXPECT_EQ(converted.summary[4], "2 derelicts placed, 3 left out (AngelMoon, mattworld)");
  EXPECT_EQ(heard.placed, (std::vector<std::string>{"Der_Scaffold 615.400000 0.000000 61.540000",
                                                    "Meg_FoundryDebris_Chunk2 0.000000 "
                                                    "-6.154000 0.000000"}));
  EXPECT_EQ(heard.left_out, (std::vector<std::string>{"AngelMoon", "mattworld", "AngelMoon"}));
}

TEST(RemasteredDerelicts, MapsOfTheEditorPlaceThemAsWritten) {
  const Converted converted = Convert(std::string("; MissionMan script\r\n") + kTurnedSpheres,
                                      kResources, testing::kMothership, GameEdition::kRemastered);
  ASSERT_EQ(converted.error, std::nullopt) << converted.error->Message();
  EXPECT_EQ(SquadronLines(converted.script),
            (std::vector<std::string>{"  addSquadron(\"Derelict_0\", \"Der_Scaffold\", "
                                      "{61.54, 0, 0}, -1, {0, -80, 5}, 0, 0)"}));
}

TEST(RemasteredDerelicts, Homeworld2ScriptsHoldNoneAndStayAsTheyWere) {
  const Converted with = Convert(testing::kSpheres, kResources + "Derelict    Crate,1,x\r\n",
                                 kMission, GameEdition::kHomeworld2);
  const Converted without =
      Convert(testing::kSpheres, "Resources    Asteroid,1,2,3,Sphere,a.dist,15\r\n",
              testing::kMothership, GameEdition::kHomeworld2);
  ASSERT_EQ(with.error, std::nullopt) << with.error->Message();
  EXPECT_EQ(with.summary, without.summary);
  EXPECT_TRUE(with.script == without.script);
}

TEST(RemasteredDerelicts, ALineWhoseNumbersDoNotReadFailsThere) {
  const Converted converted =
      Convert(testing::kSpheres, kResources + "Derelict    Crate,1,x,3,4,5\r\n",
              testing::kMothership, GameEdition::kRemastered);
  ASSERT_TRUE(converted.error.has_value());
  EXPECT_EQ(converted.error->Message(), "res.missphere:6: field 2 is not a number: \"x\"");
}

// Many derelicts among generated resource lines, and one that fails: the
// same script, summary and failure on any threads and blocks.
TEST(RemasteredDerelicts, AreTheSameOnAnyThreads) {
  std::string resources;
  for (int k = 0; k < 900; ++k) {
    resources += k % 3 == 0 ? "Derelict    Junk0_fin" + std::to_string(k % 4) + "," +
                                  std::to_string(k) + ",2,3,4," + std::to_string(k % 360) + "\r\n"
                            : "Resources    Asteroid," + std::to_string(k) + ",2,3,Sphere,a,7\r\n";
  }
  std::string failing = resources;
  failing.insert(failing.size() / 2, "\r\nDerelict    Crate,1,2\r\n");
  for (const std::string* each : {&resources, &failing}) {
    const std::string& text = *each;
    const Converted one =
        Convert(kTurnedSpheres, text, testing::kMothership, GameEdition::kRemastered, {1, 1});
    for (const int threads : {2, 8}) {
      for (const std::size_t block : {std::size_t{7}, std::size_t{300}, std::size_t{128 * 1024}}) {
        SCOPED_TRACE(std::to_string(threads) + " threads, blocks of " + std::to_string(block));
        const Converted many = Convert(kTurnedSpheres, text, testing::kMothership,
                                       GameEdition::kRemastered, {threads, block});
        EXPECT_EQ(many.error ? many.error->Message() : "", one.error ? one.error->Message() : "");
        EXPECT_EQ(many.summary, one.summary);
        EXPECT_TRUE(many.script == one.script);
      }
    }
  }
}

}  // namespace
}  // namespace quarvel
