// Many description lines: the main chunk goes on in local functions past
// kDescriptionLinesPerPart lines, so that Lua loads the script whatever the
// map holds, and every smaller map is written as before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "conversion/level_script.h"
#include "tests/conversion/pass_runner.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using testing::LuaLoads;
using testing::ReadFile;
using testing::ScratchDir;
using testing::Session;
using testing::WriteFile;

constexpr int kPart = kDescriptionLinesPerPart;
constexpr const char* kPartBegin = "  do local function part()\r\n";
constexpr const char* kPartEnd = "  end part() end\r\n";
constexpr const char* kRest =
    "MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?\r\n"
    "MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0\r\n"
    "smUniverseSizeY    100\r\n";

// A one-player map whose level file begins with `descriptions`.
class DescribedMap {
 public:
  fs::path With(const std::string& descriptions) {
    WriteFile(dir_ / "m0.missphere", "Ships,1000,200,-300,90,R1,Mothership\r\n");
    WriteFile(dir_ / "res.missphere", "Resources    DustCloud,100,0,0\r\n");
    WriteFile(dir_ / "map.level", descriptions + kRest);
    return dir_ / "map.level";
  }

 private:
  ScratchDir dir_;
};

// `count` description lines, each its own text.
std::string Descriptions(int count) {
  std::string text;
  for (int k = 0; k < count; ++k) text += "; Info: line" + std::to_string(k) + "\r\n";
  return text;
}

std::string Written(int first, int count) {
  std::string text;
  for (int k = first; k < first + count; ++k) {
    text += "levelDesc = \"line" + std::to_string(k) + "\"\r\n";
  }
  return text;
}

// The script's head: the first group in the main chunk itself, each later
// one wrapped in a local function.
std::string Head(const std::vector<int>& parts) {
  std::string head = Written(0, parts.at(0));
  int first = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i) {
    head += kPartBegin + Written(first, parts[i]) + kPartEnd;
    first += parts[i];
  }
  return head;
}

struct PartsCase {
  int lines;
  std::vector<int> parts;
};

void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.lines << " lines"; }

class DescriptionPartsTest : public ::testing::TestWithParam<PartsCase> {};

TEST_P(DescriptionPartsTest, WrapsEveryPartAfterTheFirst) {
  const PartsCase& c = GetParam();
  DescribedMap map;
  Session session;
  ASSERT_EQ(session.Open(map.With(Descriptions(c.lines))), std::nullopt);
  const std::string script = session.Script();
  Session bare;
  DescribedMap none;
  ASSERT_EQ(bare.Open(none.With("")), std::nullopt);
  // EXPECT_EQ on scripts of megabytes would print them all.
  EXPECT_TRUE(script == Head(c.parts) + bare.Script())
      << "the script of " << c.lines << " description lines differs from the expected one";
}

INSTANTIATE_TEST_SUITE_P(Sizes, DescriptionPartsTest,
                         ::testing::Values(PartsCase{1, {1}}, PartsCase{kPart, {kPart}},
                                           PartsCase{kPart + 1, {kPart, 1}},
                                           // A level file that ends at a part's end leaves no
                                           // empty part.
                                           PartsCase{2 * kPart, {kPart, kPart}},
                                           PartsCase{2 * kPart + 1, {kPart, kPart, 1}}));

// Each distinct description is a constant of the function it stands in:
// more than Lua's 2^18 in the main chunk would not load.
TEST(DescriptionParts, ScriptsOfManyDistinctLinesLoad) {
  for (const int lines : {270000, 2 * kPart + 70000}) {
    SCOPED_TRACE(lines);
    DescribedMap map;
    Session session;
    ScratchDir out;
    ASSERT_EQ(session.Open(map.With(Descriptions(lines))), std::nullopt);
    ASSERT_EQ(session.Convert(out / "out.level"), std::nullopt);
    EXPECT_TRUE(LuaLoads(out / "out.level"));
  }
}

// The description line that fails (one too long) leaves no part opened for
// it, and the next map counts its lines from the start again.
TEST(DescriptionParts, AFailureAtAPartsStartLeavesNoPartOpen) {
  DescribedMap map;
  Session session;
  const std::string too_long = "; Info: " + std::string(kMaxLineLength, 'x') + "\r\n";
  const auto error = session.Open(map.With(Descriptions(kPart) + too_long));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->line, kPart + 1);
  EXPECT_TRUE(session.Script() == Written(0, kPart));

  DescribedMap small;
  ASSERT_EQ(session.Open(small.With(Descriptions(1))), std::nullopt);
  EXPECT_TRUE(session.Script().starts_with(Written(0, 1) + "maxPlayers = 1\r\n"));
}

}  // namespace
}  // namespace quarvel
