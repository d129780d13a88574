// The resource lines on several threads give what one thread gives: the
// same script bytes, the same summary, the same first failure and the same
// draws, for any number of threads and any block size, down to blocks of a
// few bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/conversion/memory_map.h"
#include "tests/conversion/pass_runner.h"
#include "tests/platform/faulty_file_system.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using testing::MemoryMap;
using testing::MemorySession;

// What an Open leaves behind that the threads must not change.
struct Outcome {
  std::string script;
  std::vector<std::string> summary;
  std::string error;
  double next_draw = 0;  // the generator's next draw: every draw taken before it counts
};

bool operator==(const Outcome& a, const Outcome& b) {
  return a.script == b.script && a.summary == b.summary && a.error == b.error &&
         a.next_draw == b.next_draw;
}

// Two Opens in one session, the second after the first's draws; the level
// file's spheres `spheres`, the resource file's sphere first.
Outcome OpenInMemory(const std::string& resources, const ResourcePassOptions& options,
                     const std::string& spheres = testing::kSpheres) {
  MemoryMap map;
  map.File("m0.missphere", testing::kMothership).File("res.missphere", resources);
  const auto level = map.Level(spheres + testing::kBounds);
  MemorySession session;
  Outcome outcome;
  for (int k = 0; k < 2; ++k) {
    session.files = platform::MemoryFileSystem();
    session.options = options;
    const auto error = session.Open(level);
    outcome.script += session.Script() + "\n--\n";
    outcome.error += error ? error->Message() + "\n" : "none\n";
    outcome.summary.insert(outcome.summary.end(), session.summary.begin(), session.summary.end());
  }
  outcome.next_draw = session.random.Next();
  return outcome;
}

constexpr int kThreadCounts[] = {2, 3, 8};
constexpr std::size_t kBlockSizes[] = {1, 5, 64, 1000, 128 * 1024};

void ExpectSameForEveryThreadCount(const std::string& resources,
                                   const std::string& spheres = testing::kSpheres) {
  const Outcome one = OpenInMemory(resources, {1, 1}, spheres);
  for (int threads : kThreadCounts) {
    for (std::size_t block_size : kBlockSizes) {
      const Outcome many = OpenInMemory(resources, {threads, block_size}, spheres);
      ASSERT_EQ(many.error, one.error) << threads << " threads, blocks of " << block_size;
      ASSERT_EQ(many.summary, one.summary) << threads << " threads, blocks of " << block_size;
      ASSERT_TRUE(many.script == one.script) << threads << " threads, blocks of " << block_size;
      ASSERT_EQ(many.next_draw, one.next_draw) << threads << " threads, blocks of " << block_size;
    }
  }
}

// A resource file of `lines` lines: the three kinds and other lines, each
// with any number of fields (so that many take fields from lines before),
// CR LF, LF and lone CR mixed, sometimes a byte-order mark, sometimes no
// line end at the end.
std::string GeneratedResources(unsigned seed, int lines) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char* const kKinds[] = {"Resources    Asteroid", "Resources    DustCloud",
                                       "Resources    Nebula", "Resources    Other", "; note"};
  static const char* const kEnds[] = {"\r\n", "\n", "\r"};
  std::string text = pick(4) == 0 ? "\xEF\xBB\xBF" : "";
  // Every field once, so that the map converts unless a test breaks it.
  text += "Resources    Asteroid,1,2,3,a,b,15\r\nResources    Nebula,1,2,3,a,b,5,70,80\n";
  for (int k = 0; k < lines; ++k) {
    const int kind = pick(5);
    std::string fields[] = {
        kKinds[kind], std::to_string(pick(400000) - 200000) + "." + std::to_string(pick(10)),
        std::to_string(pick(4000) - 2000), "-" + std::to_string(pick(99999)) + ".25", "Cylinder",
        "AsteroidDust.dist",
        // A cloud's count is a whole number, as the game reads it.
        std::to_string(pick(900)) + (kind == 0 ? ".50" : ""), std::to_string(pick(90000)),
        std::to_string(pick(90000)) + ".125", "-30.6", "0", "?"};
    const int count = 1 + pick(12);
    std::string line = fields[0];
    for (int f = 1; f < count; ++f) line += "," + fields[f];
    text += line;
    if (k + 1 < lines || pick(2) == 0) text += kEnds[pick(3)];
  }
  return text;
}

// The line ends of `text` found anew, for placing a fault at line `n`.
std::size_t StartOfLine(const std::string& text, int n) {
  std::size_t at = 0;
  for (int k = 1; k < n; ++k) {
    at = text.find_first_of("\r\n", at);
    if (at == std::string::npos) return text.size();
    at += text.compare(at, 2, "\r\n") == 0 ? 2U : 1U;
  }
  return at;
}

TEST(ResourcePassParallel, GeneratedMapsConvertAlike) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string text = GeneratedResources(seed, 300 + 97 * static_cast<int>(seed));
    ASSERT_EQ(OpenInMemory(text, {1, 1}).error, "none\nnone\n");
    ExpectSameForEveryThreadCount(text);
  }
}

struct UnstartedCase {
  int threads;
  int startable;  // of those, the threads that the system starts
};

class ResourcePassUnstartedThreadsTest : public ::testing::TestWithParam<UnstartedCase> {};

// Threads that the system cannot start leave the work to those that did,
// down to the calling thread alone: the same bytes, draws and failures.
TEST_P(ResourcePassUnstartedThreadsTest, GiveWhatOneThreadGives) {
  ResourcePassOptions options{GetParam().threads, 64};
  options.startable_threads = GetParam().startable;
  std::string failing = GeneratedResources(7, 400);
  failing.insert(StartOfLine(failing, 350), "Resources    Asteroid,1,x,3\r\n");
  for (const std::string& text : {GeneratedResources(7, 400), failing}) {
    const Outcome one = OpenInMemory(text, {1, 1});
    const Outcome fewer = OpenInMemory(text, options);
    EXPECT_EQ(fewer.error, one.error);
    EXPECT_EQ(fewer.summary, one.summary);
    EXPECT_TRUE(fewer.script == one.script);
    EXPECT_EQ(fewer.next_draw, one.next_draw);
  }
}

INSTANTIATE_TEST_SUITE_P(Starts, ResourcePassUnstartedThreadsTest,
                         ::testing::Values(UnstartedCase{8, 0}, UnstartedCase{2, 0},
                                           UnstartedCase{8, 1}, UnstartedCase{8, 3},
                                           UnstartedCase{3, 2}));

// A sphere that turns and moves what its file places does so alike on any
// thread, the lines that wait for fields from before a block included
// (scriptSetResourcesCB).
TEST(ResourcePassParallel, TurnedSpheresConvertAlike) {
  const std::string spheres =
      "MissionSphere    -1,?,ResourceSphere,5000,-700.5,20,30000,33.5,res.missphere,?\r\n"
      "MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0\r\n";
  const std::string text = GeneratedResources(3, 600);
  const Outcome one = OpenInMemory(text, {1, 1}, spheres);
  ASSERT_EQ(one.error, "none\nnone\n");
  EXPECT_NE(one.script, OpenInMemory(text, {1, 1}).script) << "the sphere moves nothing";
  ExpectSameForEveryThreadCount(text, spheres);
}

TEST(ResourcePassParallel, CarriedFieldsAcrossBlocks) {
  // Only the first line gives fields 6, 7 and 8; every later line takes them.
  std::string text =
      "Resources    Asteroid,1,2,3,a,b,15\r\nResources    DustCloud,4,5,6,a,b,5,70,80\r\n";
  for (int k = 0; k < 400; ++k) {
    text += k % 3 == 0 ? "Resources    Asteroid\r\n"
                       : "Resources    Nebula," + std::to_string(k) + "\n";
  }
  ExpectSameForEveryThreadCount(text);
  // No asteroid ever gives a size: the first asteroid fails, whatever the
  // block it stands in.
  ExpectSameForEveryThreadCount(
      "Resources    Nebula,1,2,3\r\n; x\r\nResources    Asteroid,1,2,3\r\n");
}

// Each failure in a long file, at lines that fall in many places of a
// block; the failing asteroid still takes its draw.
TEST(ResourcePassParallel, FirstFailureInFileOrderWins) {
  const std::string base = GeneratedResources(42, 700);
  const std::string failures[] = {
      "Resources    Asteroid,12a,1,1,a,b,15",                // a field that is no number
      "Resources    Asteroid,1,1,1,a,b,x",                   // field 6 that is no number
      "Resources    DustCloud,1,1,1,a,b,5,8,1e5",            // field 8
      "Resources    Nebula,1e400",                           // pending lines fail too
      "Resources    Asteroid,1," + std::string(70000, '1'),  // a line too long
      "Resources    Nebula" + std::string(33000, ','),       // too many fields
  };
  for (const std::string& failure : failures) {
    for (int line : {1, 2, 350, 699}) {
      SCOPED_TRACE(failure.substr(0, 40) + " at line " + std::to_string(line));
      std::string text = base;
      text.insert(StartOfLine(text, line), failure + "\r\n");
      // A second failure later must not win.
      text.insert(StartOfLine(text, line + 5), "Resources    Asteroid,bad\n");
      ExpectSameForEveryThreadCount(text);
    }
  }
}

// A short file of every kind, some lines giving only a few fields so that
// they take the rest from the lines before, with every line end.
const std::vector<std::string> kShortFile = {
    "Resources    Asteroid,1,2,3,a,b,15",
    "Resources    Nebula,4,5,6,a,b,5,70,80",
    "; note",
    "Resources    DustCloud,7",
    "Resources    Asteroid,8,9",
    "Resources    Other,1,2,3",
    "",
    "Resources    Nebula",
    "Resources    Asteroid,-1.5,2,3,a,b,7",
    "Resources    DustCloud,1,1,1,a,b,5,9,9",
    "Resources    Asteroid",
    "Resources    Nebula,3",
};

struct FailingLine {
  const char* what;
  std::string line;
  std::string reason;
  bool draws;  // whether the failing line takes its asteroid's draw
};

void PrintTo(const FailingLine& c, std::ostream* os) { *os << c.what; }

class ResourcePassFailureAtEveryLineTest : public ::testing::TestWithParam<FailingLine> {};

// The failure stands at its own line wherever it falls, and at any thread
// count and block size leaves the same lines, summary and draws: those of
// the asteroids before it, and its own when it takes one.
TEST_P(ResourcePassFailureAtEveryLineTest, GivesTheSameOutcomeAtAnyThreadsAndBlocks) {
  const FailingLine& failing = GetParam();
  const char* const kEnds[] = {"\r\n", "\n", "\r"};
  for (std::size_t at = 0; at <= kShortFile.size(); ++at) {
    SCOPED_TRACE("the failing line at line " + std::to_string(at + 1));
    std::string text;
    int asteroids_before = 0;
    for (std::size_t k = 0; k <= kShortFile.size(); ++k) {
      if (k == at) text += failing.line + "\r\n";
      if (k == kShortFile.size()) break;
      text += kShortFile[k] + kEnds[k % 3];
      if (k < at && kShortFile[k].starts_with("Resources    Asteroid")) ++asteroids_before;
    }
    // A later failure must not win.
    text += "Resources    Asteroid,bad\r\n";

    const Outcome one = OpenInMemory(text, {1, 128 * 1024});
    const std::string error =
        "res.missphere:" + std::to_string(at + 1) + ": " + failing.reason + "\n";
    ASSERT_EQ(one.error, error + error);
    RandomSource draws;  // each of the two Opens draws as many
    for (int k = 0; k < 2 * (asteroids_before + (failing.draws ? 1 : 0)); ++k) draws.Next();
    EXPECT_EQ(one.next_draw, draws.Next());
    for (int threads : {1, 2, 3, 8}) {
      for (std::size_t block_size : kBlockSizes) {
        const Outcome many = OpenInMemory(text, {threads, block_size});
        EXPECT_TRUE(many == one) << threads << " threads, blocks of " << block_size << ": "
                                 << many.error << many.next_draw;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ResourcePassFailureAtEveryLineTest,
    ::testing::Values(
        FailingLine{"a place that is no number", "Resources    Asteroid,12a,1,1,a,b,15",
                    "field 1 is not a number: \"12a\"", true},
        FailingLine{"an asteroid's size that is no number", "Resources    Asteroid,1,1,1,a,b,x",
                    "field 6 is not a number: \"x\"", true},
        FailingLine{"a size out of range", "Resources    Asteroid,1,2,3,a,b,1e39",
                    "field 6 is not a number: \"1e39\"", true},
        FailingLine{"a cloud's size", "Resources    DustCloud,1,1,1,a,b,5,8,1e5",
                    "field 8 is not a number: \"1e5\"", false},
        // scriptSetResourcesCB reads a cloud's count with "%d": the rest of
        // the line would shift.
        FailingLine{"a cloud's count that is no whole number",
                    "Resources    DustCloud,1,1,1,a,b,5.5,8,9",
                    "field 6 is not a whole number: \"5.5\"", false},
        // scriptSetShipsCB reads the race where the heading is missing and
        // stops there, in the resource sphere's file as in any.
        FailingLine{"a ship line whose heading does not read",
                    "Ships     ,1.0,2.0,3.0,RACE_DERELICT,dCrystal0,1,NULL_FORMATION|?|?",
                    "field 4 is not a number: \"RACE_DERELICT\"", false},
        // With too few fields of its own, the line waits for the blocks
        // before it, and fails as they are written.
        FailingLine{"a waiting nebula", "Resources    Nebula,1e400",
                    "field 1 is not a number: \"1e400\"", false},
        FailingLine{"a waiting asteroid", "Resources    Asteroid,1e400",
                    "field 1 is not a number: \"1e400\"", true},
        // The work finds a line too long whose end the cutter has read;
        // the cutter one that outlasts all it may read.
        FailingLine{"a line too long", "Resources    Asteroid,1," + std::string(70000, '1'),
                    "line too long (more than 65536 bytes)", false},
        FailingLine{"a line far too long", "Resources    Asteroid,1," + std::string(200000, '1'),
                    "line too long (more than 65536 bytes)", false}));

TEST(ResourcePassParallel, EndlessLastLineAndOddEnds) {
  ExpectSameForEveryThreadCount("Resources    Asteroid,1,2,3,a,b,4\r" + std::string(70000, 'x'));
  ExpectSameForEveryThreadCount("Resources    Asteroid,1,2,3,a,b,4\r\r\n\n\r\rResources    Nebula");
  ExpectSameForEveryThreadCount("\xEF\xBB\xBFResources    Asteroid,1,2,3,a,b,4");
  ExpectSameForEveryThreadCount("\xFF\xFEResources");
  ExpectSameForEveryThreadCount("");
}

// Past 20,000 lines the script goes on in parts: the parts fall alike.
TEST(ResourcePassParallel, LongMapConvertsAlike) {
  const std::string text = GeneratedResources(7, 45000);
  const Outcome one = OpenInMemory(text, {1, 1});
  ASSERT_NE(one.script.find("do local function part()"), std::string::npos);
  for (int threads : kThreadCounts) {
    for (std::size_t block_size : {std::size_t{3}, std::size_t{4096}, std::size_t{128 * 1024}}) {
      EXPECT_TRUE(OpenInMemory(text, {threads, block_size}) == one)
          << threads << " threads, blocks of " << block_size;
    }
  }
}

// A read that fails part-way stands at the same line, after the same
// lines, whatever the threads.
TEST(ResourcePassParallel, ReadFaultsStandAtTheSameLine) {
  testing::ScratchDir dir;
  const std::string resources = GeneratedResources(9, 3000);
  testing::WriteFile(dir / "map.level", std::string(testing::kSpheres) + testing::kBounds);
  testing::WriteFile(dir / "m0.missphere", testing::kMothership);
  testing::WriteFile(dir / "res.missphere", resources);
  for (std::size_t after : {std::size_t{0}, std::size_t{2}, std::size_t{5000}, std::size_t{70000},
                            resources.size() / 2, resources.size() - 1}) {
    testing::FaultyFileSystem faulty;
    faulty.read_fault = {"res.missphere", after, std::errc::io_error};
    auto open = [&](const ResourcePassOptions& options) {
      testing::Session session;
      session.files = &faulty;
      session.options = options;
      const auto error = session.Open(dir / "map.level");
      return (error ? error->Message() : "none") + "\n" + session.Script();
    };
    const std::string one = open({1, 1});
    EXPECT_NE(one.find("cannot read the file"), std::string::npos);
    for (int threads : kThreadCounts) {
      for (std::size_t block_size : {std::size_t{1}, std::size_t{777}, std::size_t{128 * 1024}}) {
        EXPECT_EQ(open({threads, block_size}), one)
            << "after " << after << " bytes, " << threads << " threads, blocks of " << block_size;
      }
    }
  }
}

TEST(ResourcePassParallel, RealMapsConvertAlike) {
  const fs::path root = testing::RealMapsDir() / "hw1";
  if (!fs::is_directory(root)) GTEST_SKIP() << "no real maps at " << root;
  int maps = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".level") continue;
    ++maps;
    auto open = [&](const ResourcePassOptions& options) {
      testing::Session session;
      session.options = options;
      const auto error = session.Open(entry.path());
      return (error ? error->Message() : "none") + "\n" + session.Script();
    };
    const std::string one = open({1, 1});
    for (int threads : kThreadCounts) {
      for (std::size_t block_size : {std::size_t{1}, std::size_t{100}, std::size_t{128 * 1024}}) {
        EXPECT_EQ(open({threads, block_size}), one)
            << entry.path() << ", " << threads << " threads";
      }
    }
  }
  EXPECT_GT(maps, 0);
}

}  // namespace
}  // namespace quarvel
