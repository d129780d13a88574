// Large resource files: DetermChunk goes on in local functions past
// kResourceLinesPerPart lines, and every smaller map is written as before.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "conversion/level_script.h"
#include "tests/conversion/pass_runner.h"
#include "tests/support/map_builder.h"

namespace quarvel {
namespace {

using testing::Session;

constexpr int kPart = kResourceLinesPerPart;
constexpr const char* kResource = "Resources    DustCloud,100,0,0\r\n";
constexpr const char* kWritten =
    "  addDustCloud(\"polySurface8\", \"DustCloud_NoRes3\", {61.54,0,0}, {1, 1, 1, 1}, 0, 0)\r\n";
constexpr const char* kPartBegin = "  do local function part()\r\n";
constexpr const char* kPartEnd = "  end part() end\r\n";

// A one-player map whose resource file the test writes.
std::filesystem::path ResourceMap(testing::MapBuilder& map, const std::string& resources) {
  return map.File("m0.missphere", "Ships,1000,200,-300,90,R1,Mothership\r\n")
      .File("res.missphere", resources)
      .Level(
          "MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?\r\n"
          "MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0\r\n"
          "smUniverseSizeY    100\r\n");
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  out.reserve(text.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The script of a map of one resource line, with that line replaced by
// `body`: everything around the resource lines stays byte for byte.
std::string ScriptWithBody(const std::string& body) {
  testing::MapBuilder map;
  Session session;
  EXPECT_EQ(session.Open(ResourceMap(map, kResource)), std::nullopt);
  std::string script = session.Script();
  const auto at = script.find(kWritten);
  EXPECT_NE(at, std::string::npos);
  return script.replace(at, std::string(kWritten).size(), body);
}

// The resource lines of `parts`: the first group in DetermChunk itself,
// each later one wrapped in a local function.
std::string Body(const std::vector<int>& parts) {
  std::string body = Repeat(kWritten, parts.at(0));
  for (std::size_t i = 1; i < parts.size(); ++i) {
    body += kPartBegin + Repeat(kWritten, parts[i]) + kPartEnd;
  }
  return body;
}

struct PartsCase {
  int lines;               // resource lines in the file
  bool comments_between;   // a line that is no resource after each one
  std::vector<int> parts;  // resource lines of each part written
};

void PrintTo(const PartsCase& c, std::ostream* os) {
  *os << c.lines << " lines" << (c.comments_between ? " with comments" : "");
}

class ResourcePartsTest : public ::testing::TestWithParam<PartsCase> {};

TEST_P(ResourcePartsTest, WrapsEveryPartAfterTheFirst) {
  const PartsCase& c = GetParam();
  const std::string line = std::string(kResource) + (c.comments_between ? "; rock\r\n" : "");
  testing::MapBuilder map;
  Session session;
  ASSERT_EQ(session.Open(ResourceMap(map, Repeat(line, c.lines))), std::nullopt);
  const std::string script = session.Script();
  // EXPECT_EQ on scripts of megabytes would print them all.
  EXPECT_TRUE(script == ScriptWithBody(Body(c.parts)))
      << "the script of " << c.lines << " lines differs from the expected one";
  EXPECT_EQ(session.summary.at(2), std::to_string(c.lines) + " Dust clouds found");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResourcePartsTest,
                         ::testing::Values(PartsCase{1, false, {1}},
                                           PartsCase{kPart - 1, false, {kPart - 1}},
                                           PartsCase{kPart, false, {kPart}},
                                           // Only lines written count, not lines read.
                                           PartsCase{kPart, true, {kPart}},
                                           PartsCase{kPart + 1, false, {kPart, 1}},
                                           PartsCase{kPart + 1, true, {kPart, 1}},
                                           // A file that ends at a part's end leaves no empty part.
                                           PartsCase{2 * kPart, false, {kPart, kPart}},
                                           PartsCase{2 * kPart + 1, false, {kPart, kPart, 1}}));

TEST(ResourceParts, AFailureLeavesNoPartOpenedForTheLineItStopsAt) {
  const std::string bad = "Resources    DustCloud,1,x,3\r\n";
  testing::MapBuilder map;
  Session session;
  auto error = session.Open(ResourceMap(map, Repeat(kResource, kPart) + bad));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(),
            "res.missphere:" + std::to_string(kPart + 1) + ": field 2 is not a number: \"x\"");
  EXPECT_TRUE(session.Script().ends_with(std::string(kWritten) + kWritten));

  error = session.Open(ResourceMap(map, Repeat(kResource, kPart + 1) + bad));
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(session.Script().ends_with(std::string(kWritten) + kPartBegin + kWritten));

  // The next Open counts its lines from the start again.
  ASSERT_EQ(session.Open(ResourceMap(map, Repeat(kResource, kPart + 1))), std::nullopt);
  EXPECT_TRUE(session.Script() == ScriptWithBody(Body({kPart, 1})));
}

}  // namespace
}  // namespace quarvel
