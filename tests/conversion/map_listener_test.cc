// The items an Open reports are the script's lines: one call per addPoint,
// addAsteroid, addDustCloud and addNebula line, with the numbers the line
// shows, on the examples and the real maps.
#include <gtest/gtest.h>

#include <algorithm>

#include "conversion/script_text.h"
#include "tests/conversion/pass_runner.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using testing::Lines;
using testing::Session;
using testing::WriteFile;

// Each call written as the part of its line that carries its numbers.
class RecordingListener : public MapListener {
 public:
  std::vector<std::string> items;
  // One entry for each OnWorldBounds call, so its size tells how often the bounds were heard. They
  // stay out of items because ScriptItems skips the setWorldBoundsInner line.
  std::vector<Hw2Position> bounds;

  void OnStartPoint(int slot, const Hw2Position& at) override {
    items.push_back("addPoint StartPos" + std::to_string(slot) + " " + Text(at, ", "));
  }
  void OnResource(ResourceKind kind, const Hw2Position& at, double size) override {
    items.push_back(std::string(Call(kind)) + " " + Text(at, ",") + " " + FormatScriptNumber(size));
  }
  void OnWorldBounds(const Hw2Position& extent) override { bounds.push_back(extent); }

  static std::string_view Call(ResourceKind kind) {
    switch (kind) {
      case ResourceKind::kAsteroid:
        return "addAsteroid";
      case ResourceKind::kDustCloud:
        return "addDustCloud";
      case ResourceKind::kNebula:
        return "addNebula";
    }
    return "?";
  }
  // The separator must be the one the script line uses, since ScriptItems copies the braces and
  // what they hold unchanged: ", " for start points and bounds, "," for resources.
  static std::string Text(const Hw2Position& at, const std::string& separator) {
    return "{" + FormatScriptNumber(at.x) + separator + FormatScriptNumber(at.y) + separator +
           FormatScriptNumber(at.z) + "}";
  }
};

// Returns the text with both delimiters, so {1,2} keeps its braces. The line must hold `open` at
// or after `from`: otherwise begin is npos and substr throws std::out_of_range.
std::string Between(const std::string& line, std::size_t from, char open, char close) {
  const std::size_t begin = line.find(open, from);
  const std::size_t end = line.find(close, begin);
  return line.substr(begin, end - begin + 1);
}

// The same parts, read from the script's text.
std::vector<std::string> ScriptItems(const std::string& script) {
  std::vector<std::string> items;
  for (const std::string& line : Lines(script)) {
    if (line.starts_with("  addPoint(\"StartPos")) {
      constexpr std::size_t kNameBegin = 12;  // after  addPoint("
      // In `  addPoint("StartPos0", {` the name runs from 12 to the quote at 21, giving StartPos0;
      // the position is then searched for from that quote on.
      const std::size_t name_end = line.find('"', kNameBegin);
      items.push_back("addPoint " + line.substr(kNameBegin, name_end - kNameBegin) + " " +
                      Between(line, name_end, '{', '}'));
    } else if (line.starts_with("  addAsteroid(")) {
      const std::string position = Between(line, 0, '{', '}');
      // The count is the argument right after the position: from `{100,200,-50},40,` this takes
      // 40, up to the next comma.
      const std::size_t count_begin = line.find("},") + 2;
      const std::string count = line.substr(count_begin, line.find(',', count_begin) - count_begin);
      // The count is copied as written; the listener hears its value.
      items.push_back("addAsteroid " + position + " " +
                      FormatScriptNumber(TextToDouble(count).value));
    } else if (line.starts_with("  addDustCloud(") || line.starts_with("  addNebula(")) {
      const std::string call = line.substr(2, line.find('(') - 2);
      // The radius is the last argument. From a line ending in `, 3110)` this keeps 3110, leaving
      // out the closing parenthesis, and it is compared as text, without being read as a number.
      const std::size_t radius_begin = line.rfind(", ") + 2;
      items.push_back(call + " " + Between(line, 0, '{', '}') + " " +
                      line.substr(radius_begin, line.size() - 1 - radius_begin));
    }
  }
  return items;
}

std::string ScriptBounds(const std::string& script) {
  for (const std::string& line : Lines(script)) {
    // The prefix is 22 characters long, so a search from 24 passes a brace that opens straight
    // after the parenthesis and finds the next one.
    if (line.starts_with("  setWorldBoundsInner(")) return Between(line, 24, '{', '}');
  }
  return "";
}

// Returns how many items were heard.
std::size_t ExpectListenerMatchesScript(const fs::path& level) {
  SCOPED_TRACE(level.string());
  Session session;
  RecordingListener listener;
  EXPECT_FALSE(session.Open(level, &listener));
  const std::string script = session.Script();
  const std::vector<std::string> expected = ScriptItems(script);
  EXPECT_EQ(listener.items, expected);
  // bounds[0] is read below, so any other count ends here. ADD_FAILURE is used because the ASSERT
  // macros need a function that returns void.
  if (listener.bounds.size() != 1) {
    ADD_FAILURE() << "world bounds heard " << listener.bounds.size() << " times";
    return 0;
  }
  EXPECT_EQ(RecordingListener::Text(listener.bounds[0], ", "), ScriptBounds(script));
  return listener.items.size();
}

TEST(MapListenerTest, HearsEveryLineOfTheExamplesWithItsNumbers) {
  for (const char* name : {"Duel/Duel.level", "Triangle/Triangle.level", "Outpost/Outpost.level"}) {
    // The lower limit keeps a run where both sides are empty from passing as equal.
    EXPECT_GT(ExpectListenerMatchesScript(testing::SourceDir() / "examples" / name), 2u);
  }
}

TEST(MapListenerTest, HearsEveryLineOfTheRealMaps) {
  const fs::path root = testing::RealMapsDir() / "hw1";
  if (!fs::is_directory(root)) GTEST_SKIP() << "no real maps at " << root;
  std::vector<fs::path> levels;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // ExpectListenerMatchesScript needs an Open that succeeds; file names that contain this text
    // are passed over.
    if (entry.path().extension() == ".level" &&
        entry.path().filename().string().find("BellyOfTheBeast7") == std::string::npos) {
      levels.push_back(entry.path());
    }
  }
  std::sort(levels.begin(), levels.end());
  // An absent folder skips the test, but one without level files fails it.
  ASSERT_FALSE(levels.empty());
  std::size_t heard = 0;
  for (const fs::path& level : levels) heard += ExpectListenerMatchesScript(level);
  EXPECT_GT(heard, 100u);
}

// Worked on in small blocks by several threads, the resources are still
// heard once each, in file order, with their lines' numbers.
TEST(MapListenerTest, HearsTheLinesInFileOrderWhateverTheThreads) {
  std::vector<fs::path> levels = {testing::SourceDir() / "examples" / "Outpost" / "Outpost.level"};
  const fs::path real =
      testing::RealMapsDir() / "hw1" / "BellyOfTheBeast6" / "BellyOfTheBeast6.level";
  if (fs::exists(real)) levels.push_back(real);
  for (const fs::path& level : levels) {
    SCOPED_TRACE(level.string());
    for (const ResourcePassOptions& options :
         {ResourcePassOptions{1, 128 * 1024}, ResourcePassOptions{4, 200}}) {
      Session session;
      RecordingListener listener;
      session.options = options;
      ASSERT_FALSE(session.Open(level, &listener));
      EXPECT_EQ(listener.items, ScriptItems(session.Script()));
    }
  }
}

TEST(MapListenerTest, ChangesNothingOfTheScript) {
  const fs::path level = testing::SourceDir() / "examples" / "Outpost" / "Outpost.level";
  // Each run has its own session, since Open works on the session's state, random source and
  // working file.
  Session without;
  Session with;
  RecordingListener listener;
  ASSERT_FALSE(without.Open(level));
  ASSERT_FALSE(with.Open(level, &listener));
  EXPECT_EQ(with.Script(), without.Script());
  EXPECT_EQ(with.summary, without.summary);
}

// A line that fails is not written, so it is not heard either.
TEST(MapListenerTest, HearsNothingOfALineThatFailed) {
  testing::ScratchDir map;
  WriteFile(map / "map.level",
            testing::CrLf({"MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?",
                           "MissionSphere    0,R1,Mothership,1000,0,0,30000,0,m0.missphere,0",
                           "smUniverseSizeY    50000"}));
  // The start is off the origin: one at 0, 0, 0 gets no addPoint line, and the count below would
  // be 2.
  WriteFile(map / "m0.missphere",
            testing::CrLf({"Ships     ,100,0,0,90,R1,Mothership,1,NULL_FORMATION|?|?,0,?"}));
  // The first two lines are good; the third fails at 12a, after theirs have been written and
  // heard.
  WriteFile(map / "res.missphere",
            testing::CrLf({"Resources    Asteroid,100,200,-50,Cylinder,A.dist,40,0,0,0,0,0,?",
                           "Resources    DustCloud,1,2,3,Sphere,D.dist,5,3110.0,6220.0",
                           "Resources    Nebula,12a,2,3,Sphere,N.dist,1,12000.0,24000.0"}));
  Session session;
  RecordingListener listener;
  ASSERT_TRUE(session.Open(map / "map.level", &listener));
  EXPECT_EQ(listener.items, ScriptItems(session.Script()));
  EXPECT_EQ(listener.items.size(), 3u);  // the start point, the asteroid, the dust cloud
  // The failure comes before the bounds are reported, although the level file gives
  // smUniverseSizeY.
  EXPECT_TRUE(listener.bounds.empty());
}

}  // namespace
}  // namespace quarvel
