#include "conversion/line_io.h"

#include <gtest/gtest.h>

#include "conversion/conversion_error.h"
#include "conversion/pass_files.h"
#include "tests/test_support.h"

namespace quarvel {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

std::vector<std::string> ReadAll(const std::filesystem::path& path) {
  std::error_code ec;
  LineReader reader(platform::CurrentFileSystem().OpenForReading(path, ec), path);
  EXPECT_FALSE(ec);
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
  SystemPassFiles files(dir / "output.tmp");
  const std::filesystem::path level = dir / "map.level";
  EXPECT_EQ(files.OpenMapFile(dir.path(), "missing", "mission file", {level, 1}), std::nullopt);
}

TEST(LineWriter, EndsEveryLineWithCrLf) {
  ScratchDir dir;
  SystemPassFiles files(dir / "s");
  {
    LineWriter writer = files.CreateWorkingFile();
    writer.WriteLine("a");
    writer.WriteLine("");
    writer.Close();
  }
  EXPECT_EQ(ReadFile(dir / "s"), "a\r\n\r\n");
  {
    LineWriter writer = files.AppendToWorkingFile(5);
    writer.WriteLine("b");
  }  // without Close: a failing pass keeps what it wrote
  EXPECT_EQ(ReadFile(dir / "s"), "a\r\n\r\nb\r\n");
}

TEST(LineWriter, UnwritablePathFailsWithTheFile) {
  ScratchDir dir;
  try {
    SystemPassFiles files(dir / "no" / "such" / "folder");
    LineWriter writer = files.CreateWorkingFile();
    FAIL() << "opened";
  } catch (const ConversionFailure& failure) {
    EXPECT_EQ(failure.error().file, dir / "no" / "such" / "folder");
  }
}

}  // namespace
}  // namespace quarvel
