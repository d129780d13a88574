/*
 * Checks how text files are split into lines and how lines are written back, mostly on real files
 * in a scratch folder. The reading tests write known bytes, read them through LineReader and
 * compare every line and line number. FindLineEnd is also tried directly on text in memory, with
 * line ends placed around multiples of 512 bytes. The writing tests go through PassFiles, which
 * makes the working file, hands it over as a body and lets a second writer append to it. The last
 * one expects an exception that names the file.
 */
#include "conversion/line_io.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "conversion/conversion_error.h"
#include "conversion/pass_files.h"
#include "tests/test_support.h"

namespace quarvel {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

// Reads the whole file and checks on the way that line numbers start at 1 and rise by one. The
// checks are EXPECTs because ASSERT can only be used in a function that returns void.
std::vector<std::string> ReadAll(const std::filesystem::path& path) {
  std::error_code ec;
  LineReader reader(platform::SystemFileSystem().OpenForReading(path, ec), path);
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

class LineIoReaderTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LineIoReaderTest, SplitsAtEveryLineEnd) {
  ScratchDir dir;
  WriteFile(dir / "f", GetParam().contents);
  EXPECT_EQ(ReadAll(dir / "f"), GetParam().lines);
}

// Only CR directly followed by LF is one line end. LF then CR is two, so "a\n\rb" has an empty
// line in the middle. A line end that closes the file starts no further line: "" has no lines and
// "\r\n" has one. NUL is an ordinary character, and its case gives the length so that the literal
// is not cut there.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, LineIoReaderTest,
    ::testing::Values(LinesCase{"", {}}, LinesCase{"a", {"a"}}, LinesCase{"a\r\n", {"a"}},
                      LinesCase{"a\r\nb", {"a", "b"}}, LinesCase{"a\nb\n", {"a", "b"}},
                      LinesCase{"a\rb\r", {"a", "b"}}, LinesCase{"\r\n", {""}},
                      LinesCase{"\r\n\r\n", {"", ""}}, LinesCase{"a\n\rb", {"a", "", "b"}},
                      LinesCase{"a\r\rb", {"a", "", "b"}}, LinesCase{"a\n\nb", {"a", "", "b"}},
                      LinesCase{std::string("a\0b\n", 4), {std::string("a\0b", 3)}}));

struct LineEndCase {
  std::size_t before;  // bytes before the first line end
  std::string end;     // the first line end
  std::string later;   // a line end after it, which must not be the one found
};

// Prints the number of bytes in place of the text, which can be 70000 characters long, and shows
// the line ends as escapes.
void PrintTo(const LineEndCase& c, std::ostream* os) {
  *os << c.before << " bytes, then " << ::testing::PrintToString(c.end) << ", then "
      << ::testing::PrintToString(c.later);
}

class LineIoFindLineEndTest : public ::testing::TestWithParam<LineEndCase> {};

// The first CR or LF, wherever it stands against the windows the search
// goes by, and whichever kind comes later.
TEST_P(LineIoFindLineEndTest, FindsTheFirstLineEnd) {
  const LineEndCase& c = GetParam();
  // The distance to the later line end, from directly behind the first to thousands of bytes on. A
  // search that looked for one kind first and stopped there would return the later one.
  for (const std::size_t after :
       {std::size_t{0}, std::size_t{1}, std::size_t{700}, std::size_t{5000}}) {
    const std::string text =
        std::string(c.before, 'x') + c.end + std::string(after, 'y') + c.later + "z";
    const char* const stop = text.data() + text.size();
    EXPECT_EQ(FindLineEnd(text.data(), stop) - text.data(), static_cast<std::ptrdiff_t>(c.before))
        << after << " bytes between";
    // Without any line end, the end of the text.
    const std::string none(c.before, 'x');
    // With nothing before it this is an empty range, and the result is then both its start and its
    // end.
    EXPECT_EQ(FindLineEnd(none.data(), none.data() + none.size()), none.data() + none.size());
  }
}

// Ten positions, three line ends and two later ones make 60 cases. The positions lie on and beside
// multiples of 512: 1536 is three times 512 and 3584 is seven times.
std::vector<LineEndCase> LineEndCases() {
  std::vector<LineEndCase> cases;
  for (const std::size_t before :
       std::vector<std::size_t>{0, 1, 511, 512, 513, 1535, 1536, 1537, 3584, 70000}) {
    for (const char* end : {"\n", "\r", "\r\n"}) {
      for (const char* later : {"\n", "\r"}) cases.push_back({before, end, later});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Positions, LineIoFindLineEndTest, ::testing::ValuesIn(LineEndCases()));

// Lines of every length around the search's windows and the reader's
// buffer, each ending in the next of CR LF, LF and a lone CR.
TEST(LineIoReader, SplitsMixedLineEndsOfAnyLength) {
  ScratchDir dir;
  const std::vector<std::string> ends = {"\r\n", "\n", "\r"};
  std::string contents;
  std::vector<std::string> expected;
  for (const std::size_t length :
       std::vector<std::size_t>{0, 1, 200, 511, 512, 513, 1100, 2047, 2049, 9000, 40000}) {
    // Each length is used three times, with a letter of its own, so lines that are joined or cut
    // show up.
    for (std::size_t k = 0; k < ends.size(); ++k) {
      expected.push_back(std::string(length, static_cast<char>('a' + k)));
      // For each length the three lines take the three ends in turn, starting at a different one
      // as the length changes. The empty lines get CR LF, LF and CR in that order. It matters that
      // CR comes last: followed by an empty line ending in LF, the two would be read as one line
      // end.
      contents += expected.back() + ends[(length + k) % ends.size()];
    }
  }
  WriteFile(dir / "f", contents);
  EXPECT_EQ(ReadAll(dir / "f"), expected);
}

TEST(LineIoReader, KeepsCrLfTogetherAcrossItsBuffer) {
  // Lines long enough that CR and LF fall on either side of a buffer refill.
  ScratchDir dir;
  std::string contents;
  std::vector<std::string> expected;
  for (int i = 0; i < 3000; ++i) {
    // The padding goes from 0 to 96 and starts again, so the line ends keep shifting over some
    // 160,000 bytes. The number makes each line unlike its neighbours, so a lost or doubled line
    // is noticed.
    expected.push_back(std::string(static_cast<std::size_t>(i % 97), 'x') + std::to_string(i));
    contents += expected.back() + "\r\n";
  }
  WriteFile(dir / "f", contents);
  EXPECT_EQ(ReadAll(dir / "f"), expected);
}

TEST(LineIoReader, MissingFileIsNotOpen) {
  ScratchDir dir;
  PassFiles files(platform::SystemFileSystem(), {dir / "output.tmp"});
  const std::filesystem::path level = dir / "map.level";
  // A missing map file is an empty result and not an exception, unlike a working file that cannot
  // be created.
  EXPECT_EQ(files.OpenMapFile(dir.path(), "missing", "mission file", {level, 1}), std::nullopt);
}

TEST(LineIoWriter, EndsEveryLineWithCrLf) {
  ScratchDir dir;
  PassFiles files(platform::SystemFileSystem(), {dir / "s"});
  {
    LineWriter writer = files.CreateWorkingFile();
    writer.WriteLine("a");
    writer.WriteLine("");
    writer.Close();
  }
  EXPECT_EQ(ReadFile(dir / "s"), "a\r\n\r\n");
  {
    ScriptBody body = files.TakeBody();
    // The first writer left "a" with its line end and an empty line, 3 + 2 = 5 bytes. The appended
    // line has to follow directly after them.
    body.size = 5;
    LineWriter writer = AppendToBody(platform::SystemFileSystem(), body);
    writer.WriteLine("b");
  }  // without Close: a failing pass keeps what it wrote
  EXPECT_EQ(ReadFile(dir / "s"), "a\r\n\r\nb\r\n");
}

TEST(LineIoWriter, UnwritablePathFailsWithTheFile) {
  ScratchDir dir;
  try {
    PassFiles files(platform::SystemFileSystem(), {dir / "no" / "such" / "folder"});
    LineWriter writer = files.CreateWorkingFile();
    // Reached only when nothing was thrown. The folder above the file does not exist, so creating
    // it has to fail.
    FAIL() << "opened";
  } catch (const ConversionFailure& failure) {
    EXPECT_EQ(failure.error().file, dir / "no" / "such" / "folder");
  }
}

}  // namespace
}  // namespace quarvel
