// A volume filled with its objects: the split its .dist gives, each kind's
// line, a cloud's pair beside it, and the same text however the objects
// are cut into runs.
#include "conversion/volume_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "conversion/game_record.h"
#include "platform/memory_file_system.h"
#include "tests/conversion/pass_runner.h"

namespace quarvel {
namespace {

const std::filesystem::path kSphere = "map/res.missphere";

struct Filler {
  platform::MemoryFileSystem memory;
  PassFiles pass{memory, {"output.tmp"}};
  DistLibrary dists{pass, "map"};
  GameEdition edition = GameEdition::kHomeworld2;

  Filler() {
    memory.Add("map/a.dist", "Asteroid0 1\nAsteroid1 2\nAsteroid2 3\nAsteroid3 4\nAsteroid4 5\n");
    memory.Add("map/d.dist",
               "DustCloud0 1\nDustCloud1 1\nDustCloud2 1\nDustCloud3 1\n"
               "GasCloud0 0\nGasCloud1 3\n");
    memory.Add("map/zero.dist", "Asteroid0 5 0\nDustCloud0 0\n");
  }

  VolumeFill Fill(VolumeType type, const std::string& line, int file_line = 7) {
    std::string scratch;
    Fields fields;
    EXPECT_TRUE(ReadGameRecord(line, "Resources", "wnnnwwnnnnnnn", {kSphere, 1}, scratch, fields));
    const FillSettings settings{dists, edition, "res.missphere", true};
    auto fill = PrepareVolumeFill(type, fields, {kSphere, 1}, file_line, line, {}, settings);
    EXPECT_TRUE(fill);
    return *fill;
  }
};

struct Composed {
  std::string text;
  std::vector<std::uint32_t> ends;
  std::vector<HeardObject> heard;
};

Composed ComposeAll(const VolumeFill& fill) {
  Composed all;
  ComposeVolumeObjects(fill, 0, fill.objects, all.text, all.ends, &all.heard);
  return all;
}

// What each line's call and type and RU% are, counted; a pebble's type
// as K.
std::map<std::string, int> CallsOf(const std::string& text) {
  std::map<std::string, int> calls;
  for (const std::string& line : testing::Lines(text)) {
    std::string key = line.substr(0, line.find('{'));
    key += line.substr(line.find('}') + 1);
    if (key.starts_with("  addPebble(\"Pebble_")) key[20] = 'K';
    ++calls[key];
  }
  return calls;
}

TEST(VolumeFill, WritesTheSplitKindByKind) {
  Filler filler;
  // 1 to 5 of 15 parts of 30: 2, 4, 6, 8, 10.
  const VolumeFill fill = filler.Fill(
      VolumeType::kAsteroid, "Resources Asteroid,0,0,0,Cylinder,A.DIST,30,8000,46850,-30.6,-102.8");
  EXPECT_EQ(fill.counts, (std::array<std::uint32_t, kMaxKinds>{2, 4, 6, 8, 10}));
  const Composed all = ComposeAll(fill);
  ASSERT_EQ(all.ends.size(), 30U);
  EXPECT_EQ(all.ends.back(), all.text.size());
  const std::map<std::string, int> calls = CallsOf(all.text);
  EXPECT_EQ(calls,
            (std::map<std::string, int>{{"  addAsteroid(\"Asteroid_3\", , 4, 0, 0, 0, 0)", 4},
                                        {"  addAsteroid(\"Asteroid_3\", , 4.8, 0, 0, 0, 0)", 6},
                                        {"  addAsteroid(\"Asteroid_4\", , 4, 0, 0, 0, 0)", 8},
                                        {"  addAsteroid(\"Asteroid_5\", , 4.5, 0, 0, 0, 0)", 10},
                                        {"  addPebble(\"Pebble_K\", , 0, 0, 0)", 2}}));
  // Kind 0 first, then each kind in turn.
  EXPECT_TRUE(all.text.starts_with("  addPebble(\"Pebble_"));
  EXPECT_NE(testing::Lines(all.text)[29].find("Asteroid_5"), std::string::npos);
  ASSERT_EQ(all.heard.size(), 30U);
  EXPECT_EQ(all.heard[0].resource.size, 0);
  EXPECT_EQ(all.heard[29].resource.size, 4.5);

  // The three pebble types, about as often each.
  const VolumeFill pebbles =
      filler.Fill(VolumeType::kAsteroid, "Resources Asteroid,0,0,0,Sphere,a.dist,15000,100");
  std::array<int, 3> types{};
  for (const std::string& line : testing::Lines(ComposeAll(pebbles).text)) {
    if (line.starts_with("  addPebble(\"Pebble_"))
      ++types.at(static_cast<std::size_t>(line[20] - '0'));
  }
  for (const int count : types) EXPECT_NEAR(count, 1000 / 3.0, 100);
}

// A cloud's pair stands in [60, 600) of it, in Homeworld 2 units, and
// carries its RU; the Remastered edition writes the first game's types.
TEST(VolumeFill, PairsEachCloudWithItsAsteroid) {
  for (const GameEdition edition : {GameEdition::kHomeworld2, GameEdition::kRemastered}) {
    Filler filler;
    filler.edition = edition;
    const VolumeFill fill = filler.Fill(VolumeType::kDustCloud,
                                        "Resources DustCloud,100,200,300,Sphere,d.dist,400,5000");
    EXPECT_EQ(fill.counts, (std::array<std::uint32_t, kMaxKinds>{100, 100, 100, 100, 0}));
    const Composed all = ComposeAll(fill);
    ASSERT_EQ(all.heard.size(), 800U);
    double nearest = 1e9;
    double farthest = 0;
    for (std::size_t k = 0; k < all.heard.size(); k += 2) {
      EXPECT_EQ(all.heard[k].kind, ResourceKind::kDustCloud);
      EXPECT_EQ(all.heard[k + 1].kind, ResourceKind::kAsteroid);
      const Hw2Position& a = all.heard[k].resource.position;
      const Hw2Position& b = all.heard[k + 1].resource.position;
      const double distance = std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
      nearest = std::min(nearest, distance);
      farthest = std::max(farthest, distance);
    }
    EXPECT_GE(nearest, 60 - 1e-6);
    EXPECT_LT(farthest, 600 + 1e-6);
    EXPECT_GT(farthest, 500);
    const std::map<std::string, int> calls = CallsOf(all.text);
    if (edition == GameEdition::kHomeworld2) {
      EXPECT_EQ(
          calls.at("  addDustCloud(\"polySurface8\", \"DustCloud_NoRes\", , {1, 1, 1, 1}, 0, 100)"),
          100);
      EXPECT_EQ(calls.at("  addAsteroid(\"Asteroid_4\", , 17.67, 0, 0, 0, 0)"), 100);
    } else {
      EXPECT_EQ(
          calls.at("  addDustCloud(\"polySurface8\", \"DustCloud_0\", , {1, 1, 1, 1}, 0, 100)"),
          100);
      EXPECT_EQ(calls.at("  addAsteroid(\"Asteroid4_MP\", , 53, 0, 0, 0, 0)"), 100);
    }
    // Gas clouds as the two smallest dust clouds.
    const VolumeFill gas =
        filler.Fill(VolumeType::kGasCloud, "Resources GasCloud,0,0,0,Sphere,d.dist,6,5000");
    EXPECT_EQ(gas.counts, (std::array<std::uint32_t, kMaxKinds>{0, 6, 0, 0, 0}));
    EXPECT_EQ(CallsOf(ComposeAll(gas).text).size(), 2U);
  }
}

TEST(VolumeFill, GivesTheSameTextInAnyRuns) {
  Filler filler;
  const VolumeFill fill = filler.Fill(
      VolumeType::kAsteroid, "Resources Asteroid,5,6,7,Rectangle,a.dist,1000,300,400,500,20");
  const Composed all = ComposeAll(fill);
  for (const std::uint64_t run : {1U, 7U, 333U, 999U}) {
    Composed parts;
    std::size_t begin = 0;
    for (std::uint64_t first = 0; first < fill.objects; first += run) {
      Composed part;
      ComposeVolumeObjects(fill, first, std::min<std::uint64_t>(first + run, fill.objects),
                           part.text, part.ends, &part.heard);
      parts.text += part.text;
      for (const std::uint32_t end : part.ends)
        parts.ends.push_back(static_cast<std::uint32_t>(begin + end));
      begin = parts.text.size();
    }
    EXPECT_TRUE(parts.text == all.text) << run;
    EXPECT_EQ(parts.ends, all.ends) << run;
  }
  // Another line, another file's name or another line number: other places.
  EXPECT_NE(
      ComposeAll(filler.Fill(VolumeType::kAsteroid,
                             "Resources Asteroid,5,6,7,Rectangle,a.dist,1000,300,400,500,20", 8))
          .text,
      all.text);
}

TEST(VolumeFill, FailsOnWeightsThatStopTheGame) {
  Filler filler;
  std::string scratch;
  Fields fields;
  const std::string line = "Resources DustCloud,0,0,0,Sphere,zero.dist,5,100";
  ASSERT_TRUE(ReadGameRecord(line, "Resources", "wnnnwwnnnnnnn", {kSphere, 3}, scratch, fields));
  const FillSettings settings{filler.dists, GameEdition::kHomeworld2, "res.missphere", false};
  try {
    static_cast<void>(
        PrepareVolumeFill(VolumeType::kDustCloud, fields, {kSphere, 3}, 3, line, {}, settings));
    FAIL() << "no failure";
  } catch (const ConversionFailure& failure) {
    EXPECT_EQ(failure.error().Message(),
              "res.missphere:3: weights that sum to 0 in 16 bits, which stops the game: the "
              "first values of DustCloud0..3 in zero.dist");
  }
}

TEST(VolumeFill, OpensEachVolumeWithItsComment) {
  std::string text;
  LevelScript::ComposeVolumeHead(text, "Res\\Sphere\x1b.missphere", 12, 250);
  EXPECT_EQ(text, "  -- Res\\Sphere\\x1B.missphere:12: 250 objects\r\n");
}

}  // namespace
}  // namespace quarvel
