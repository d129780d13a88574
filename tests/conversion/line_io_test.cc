#include "conversion/line_io.h"

#include <gtest/gtest.h>

#include "conversion/conversion_error.h"
#include "tests/test_support.h"

namespace quarvel {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

std::vector<std::string> ReadAll(const std::filesystem::path& path) {
  LineReader reader(path);
  EXPECT_TRUE(reader.is_open());
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadInputLine(line)) {
    lines.push_back(line);
    EXPECT_EQ(reader.line_number(), static_cast<int>(lines.size()));
  }
  return lines;
}

struct LinesCase {
  std::string contents;
  std::vector<std::string> lines;
};

class LineReaderTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LineReaderTest, SplitsAtEveryLineEnd) {
  ScratchDir dir;
  WriteFile(dir / "f", GetParam().contents);
  EXPECT_EQ(ReadAll(dir / "f"), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, LineReaderTest,
    ::testing::Values(LinesCase{"", {}}, LinesCase{"a", {"a"}}, LinesCase{"a\r\n", {"a"}},
                      LinesCase{"a\r\nb", {"a", "b"}}, LinesCase{"a\nb\n", {"a", "b"}},
                      LinesCase{"a\rb\r", {"a", "b"}}, LinesCase{"\r\n", {""}},
                      LinesCase{"\r\n\r\n", {"", ""}}, LinesCase{"a\n\rb", {"a", "", "b"}},
                      LinesCase{"a\r\rb", {"a", "", "b"}}, LinesCase{"a\n\nb", {"a", "", "b"}},
                      LinesCase{std::string("a\0b\n", 4), {std::string("a\0b", 3)}}));

TEST(LineReader, KeepsCrLfTogetherAcrossItsBuffer) {
  // Lines long enough that CR and LF fall on either side of a buffer refill.
  ScratchDir dir;
  std::string contents;
  std::vector<std::string> expected;
  for (int i = 0; i < 3000; ++i) {
    expected.push_back(std::string(static_cast<std::size_t>(i % 97), 'x') + std::to_string(i));
    contents += expected.back() + "\r\n";
  }
  WriteFile(dir / "f", contents);
  EXPECT_EQ(ReadAll(dir / "f"), expected);
}

TEST(LineReader, MissingFileIsNotOpen) {
  ScratchDir dir;
  LineReader reader(dir / "missing");
  EXPECT_FALSE(reader.is_open());
  std::string line;
  EXPECT_FALSE(reader.ReadInputLine(line));
}

TEST(ScriptWriter, EndsEveryLineWithCrLf) {
  ScratchDir dir;
  {
    ScriptWriter writer(dir / "s", ScriptWriter::Mode::kCreate);
    writer.WriteScriptLine("a");
    writer.WriteScriptLine("");
    writer.Close();
  }
  EXPECT_EQ(ReadFile(dir / "s"), "a\r\n\r\n");
  {
    ScriptWriter writer(dir / "s", ScriptWriter::Mode::kAppend);
    writer.WriteScriptLine("b");
  }  // without Close: a failing pass keeps what it wrote
  EXPECT_EQ(ReadFile(dir / "s"), "a\r\n\r\nb\r\n");
}

TEST(ScriptWriter, UnwritablePathFailsWithTheFile) {
  ScratchDir dir;
  try {
    ScriptWriter writer(dir / "no" / "such" / "folder", ScriptWriter::Mode::kCreate);
    FAIL() << "opened";
  } catch (const ConversionFailure& failure) {
    EXPECT_EQ(failure.error().file, dir / "no" / "such" / "folder");
  }
}

}  // namespace
}  // namespace quarvel
