#include "cli/options.h"

#include <gtest/gtest.h>

namespace quarvel::cli {
namespace {

// Tests that expect success leave the error pointer null, and the message is dropped. A string
// that is passed gets overwritten even when parsing succeeds, so it needs no clearing first.
std::optional<Options> Parse(std::vector<std::string_view> args, std::string* error = nullptr) {
  std::string message;
  auto options = ParseOptions(args, message);
  if (error != nullptr) *error = message;
  return options;
}

TEST(OptionsParse, OneMapWithDefaults) {
  const auto options = Parse({"duel.level", "out.level"});
  ASSERT_TRUE(options.has_value());
  // Not given: the defaults, or with --remastered the map's own.
  EXPECT_EQ(options->background, std::nullopt);
  EXPECT_EQ(options->music, std::nullopt);
  EXPECT_FALSE(options->into.has_value());
  EXPECT_EQ(options->paths, (std::vector<std::filesystem::path>{"duel.level", "out.level"}));
}

TEST(OptionsParse, ChoicesAndFolders) {
  // Covers both ways to give a value, as the next argument and after an equals sign. With --into
  // no name is the output, so a, b and c make three paths.
  const auto options =
      Parse({"--background", "planet", "--music=battle_01", "--into", "out", "a", "b", "c"});
  ASSERT_TRUE(options.has_value());
  EXPECT_EQ(options->background, "planet");
  EXPECT_EQ(options->music, "battle_01");
  EXPECT_EQ(options->into, std::filesystem::path("out"));
  EXPECT_EQ(options->paths.size(), 3u);
  // After a bare -- a leading dash no longer marks an option, so -odd.level is taken as a path.
  const auto dashed = Parse({"--", "-odd.level", "out.level"});
  ASSERT_TRUE(dashed.has_value());
  EXPECT_EQ(dashed->paths.front(), "-odd.level");
}

// The expected text is only a prefix, so a case can stop before the rest of a long list of names.
struct UsageCase {
  std::vector<std::string_view> args;
  std::string error_start;
};

class OptionsUsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(OptionsUsageErrorTest, Refuses) {
  std::string error;
  EXPECT_FALSE(Parse(GetParam().args, &error).has_value());
  EXPECT_TRUE(error.starts_with(GetParam().error_start)) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, OptionsUsageErrorTest,
    ::testing::Values(
        UsageCase{{}, "expected LEVEL_FILE and OUTPUT_FILE"},
        UsageCase{{"a.level"}, "expected LEVEL_FILE and OUTPUT_FILE"},
        UsageCase{{"a", "b", "c"},
                  "too many arguments: \"c\" after LEVEL_FILE and OUTPUT_FILE; for many maps "
                  "use --into DIR PATH..."},
        UsageCase{{"a", "b", "My Maps/x.level", "d", "e"},
                  "too many arguments: \"My Maps/x.level\" and 2 more after LEVEL_FILE and "
                  "OUTPUT_FILE"},
        UsageCase{{"--remastered", "a", "b", "c"},
                  "too many arguments: \"c\" after LEVEL_FILE and PACK_DIR"},
        // A pack is a folder, whatever its name would make of it.
        UsageCase{{"--remastered", "LEVEL", "out/box8r.level"},
                  "PACK_DIR \"out/box8r.level\" ends in .level, but it names a folder: "
                  "--remastered writes a pack there, LevelData with the map's script inside"},
        UsageCase{{"--remastered", "--into", "out/Box.LEVEL", "maps"},
                  "PACK_DIR \"out/Box.LEVEL\" ends in .level"},
        UsageCase{{"--into", "out"}, "--into needs at least one"},
        UsageCase{{"--music"}, "--music needs a value"},
        UsageCase{{"--colour", "red", "a", "b"}, "unknown option: --colour"},
        UsageCase{{"--background", "Black", "a", "b"},
                  "unknown background \"Black\"; valid names: black, m01,"},
        UsageCase{{"--music", "amb_15", "a", "b"},
                  "unknown music \"amb_15\"; valid names: amb_01,"},
        UsageCase{{"--jobs", "0", "a", "b"}, "--jobs needs a number from 1 to 64"},
        UsageCase{{"--jobs=65", "a", "b"}, "--jobs needs a number from 1 to 64"},
        UsageCase{{"--jobs", "2x", "a", "b"}, "--jobs needs a number from 1 to 64"},
        UsageCase{{"--jobs", "-1", "a", "b"}, "--jobs needs a number from 1 to 64"},
        UsageCase{{"a", "b", "--jobs"}, "--jobs needs a value"},
        UsageCase{{"--preview", "p.svg", "--into", "out", "a"}, "--preview takes a single map"},
        UsageCase{{"--into", "out", "a", "--preview=p.svg"}, "--preview takes a single map"},
        UsageCase{{"--previews", "a", "b"}, "--previews needs --into"},
        UsageCase{{"--preview=", "a", "b"}, "--preview needs a file name"},
        UsageCase{{"a", "b", "--preview"}, "--preview needs a value"},
        UsageCase{{"--preview", "-", "a", "b"}, "--preview needs a file name; the picture cannot"},
        UsageCase{{"--preview=-", "a", "-"}, "--preview needs a file name; the picture cannot"},
        UsageCase{{"--remastered", "a"}, "expected LEVEL_FILE and PACK_DIR"},
        UsageCase{{"--remastered", "a", "-"}, "--remastered writes a pack, a folder of files"},
        UsageCase{{"--pack", "mine", "a", "b"}, "--pack names a pack of --remastered"},
        UsageCase{{"--remastered", "--pack", "my pack", "a", "b"},
                  "--pack needs a plain word of ASCII letters"},
        UsageCase{{"--remastered", "--pack=../up", "a", "b"},
                  "--pack needs a plain word of ASCII letters"},
        UsageCase{{"--remastered", "--pack=", "a", "b"}, "--pack needs a plain word"},
        // Windows keeps these for its devices, in any letter case.
        UsageCase{{"--remastered", "--pack", "CON", "a", "b"},
                  "--pack \"CON\" is a device name on Windows"},
        UsageCase{{"--remastered", "--pack=nul", "--into", "d", "m"},
                  "--pack \"nul\" is a device name on Windows"},
        UsageCase{{"--remastered", "--pack", "Aux", "a", "b"},
                  "--pack \"Aux\" is a device name on Windows"},
        UsageCase{{"--remastered", "--pack", "prn", "a", "b"},
                  "--pack \"prn\" is a device name on Windows"},
        UsageCase{{"--remastered", "--pack", "COM1", "a", "b"},
                  "--pack \"COM1\" is a device name on Windows"},
        UsageCase{{"--remastered", "--pack", "com9", "a", "b"},
                  "--pack \"com9\" is a device name on Windows"},
        UsageCase{{"--remastered", "--pack", "LpT5", "a", "b"},
                  "--pack \"LpT5\" is a device name on Windows"},
        UsageCase{{"--remastered", "a", "b", "--pack"}, "--pack needs a value"},
        UsageCase{{"--background", "ez01", "a", "b"},
                  "background \"ez01\" is the Remastered edition's: it needs --remastered"},
        UsageCase{{"--remastered", "--background", "planet", "a", "b"},
                  "background \"planet\" does not work in the Remastered edition; valid names "
                  "with --remastered: black, m01,"},
        UsageCase{{"--background", "ez17", "--remastered", "a", "b"},
                  "unknown background \"ez17\"; valid names: black, m01,"}));

// Every value a usage error repeats can come from a stranger's file name
// (a map folder dragged onto a script): none may reach the terminal raw.
class OptionsUsageErrorEscapeTest : public ::testing::TestWithParam<std::vector<std::string_view>> {
};

TEST_P(OptionsUsageErrorEscapeTest, ShowsControlBytesEscaped) {
  std::string error;
  // Ends the test if the line is accepted, since there would be no message to look at.
  ASSERT_FALSE(Parse(GetParam(), &error).has_value());
  // The raw ESC and BEL bytes must be gone and their escaped text present, so a message that
  // merely dropped the value would fail too.
  EXPECT_EQ(error.find('\x1B'), std::string::npos) << error;
  EXPECT_EQ(error.find('\a'), std::string::npos) << error;
  EXPECT_NE(error.find("\\x1B]0;owned\\x07"), std::string::npos) << error;
}

// The same bytes stand in an unknown option and in the values of --background, --music, --jobs and
// --pack.
INSTANTIATE_TEST_SUITE_P(
    Values, OptionsUsageErrorEscapeTest,
    ::testing::Values(std::vector<std::string_view>{"-\x1B]0;owned\a", "a", "b"},
                      std::vector<std::string_view>{"--background", "\x1B]0;owned\a", "a", "b"},
                      std::vector<std::string_view>{"--music=\x1B]0;owned\a", "a", "b"},
                      std::vector<std::string_view>{"--jobs", "\x1B]0;owned\a", "a", "b"},
                      std::vector<std::string_view>{"--remastered", "--pack", "\x1B]0;owned\a", "a",
                                                    "b"}));

// The two options fill separate fields, a file name for one map and a flag for a run with --into;
// each half checks that the other field stays unset.
TEST(OptionsParse, PreviewForOneMapPreviewsForMany) {
  const auto one = Parse({"--preview", "Duel.svg", "duel.level", "out.level"});
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(one->preview, std::filesystem::path("Duel.svg"));
  EXPECT_FALSE(one->previews);
  const auto many = Parse({"--previews", "--into", "out", "maps"});
  ASSERT_TRUE(many.has_value());
  EXPECT_TRUE(many->previews);
  EXPECT_FALSE(many->preview.has_value());
}

TEST(OptionsParse, JobsChooseTheThreads) {
  EXPECT_EQ(Parse({"a", "b"})->jobs, 0);  // the default: the machine's
  // 1 and 64 are the ends of the accepted range, next to the refused 0 and 65.
  EXPECT_EQ(Parse({"--jobs", "1", "a", "b"})->jobs, 1);
  EXPECT_EQ(Parse({"--jobs=64", "--into", "out", "a"})->jobs, 64);
  EXPECT_NE(HelpText().find("--jobs N"), std::string::npos);
}

TEST(OptionsParse, ListsEachValidNameOnce) {
  std::string error;
  Parse({"--background", "x", "a", "b"}, &error);
  EXPECT_TRUE(error.ends_with("stars, tanis, taniswstar, white")) << error;
}

TEST(OptionsParse, RemasteredPacksTakeTheirOwnBackgrounds) {
  const auto plain = Parse({"a", "b"});
  EXPECT_FALSE(plain->remastered);
  // The value ez16 is the last name of the list that the refusal further down ends with.
  const auto pack = Parse({"--remastered", "--background=ez16", "a", "dir"});
  ASSERT_TRUE(pack.has_value());
  EXPECT_TRUE(pack->remastered);
  EXPECT_EQ(pack->pack, "quarvel_converted");
  EXPECT_EQ(pack->background, "ez16");
  // Capitals, digits and underscores are accepted in a pack's name, unlike the blank, dots and
  // slash among the usage errors.
  EXPECT_EQ(Parse({"--remastered", "--pack", "My_Maps_2", "--into", "d", "m"})->pack, "My_Maps_2");
  std::string error;
  Parse({"--remastered", "--background", "x", "a", "b"}, &error);
  EXPECT_TRUE(
      error.ends_with("taniswstar, white, ez01, ez02, ez03, ez04, ez05, ez06, ez07, ez08, "
                      "ez09, ez10, ez11, ez12, ez13, ez14, ez15, ez16"))
      << error;
  // planet is valid in a plain run only, so the list given with --remastered must leave it out.
  EXPECT_EQ(error.find("planet"), std::string::npos) << error;
}

// Every line of --help fits a terminal of 80 columns, and the lists of
// names, wrapped, still hold each name once.
TEST(OptionsParse, HelpFitsEightyColumnsWithEveryName) {
  const std::string help = HelpText();
  std::size_t start = 0;
  for (std::size_t end = help.find('\n'); end != std::string::npos;
       start = end + 1, end = help.find('\n', start)) {
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
  }
  for (std::string_view name : {"black,", " white\n", " ez01,", " ez16\n", " amb_01,",
                                " battle_planetkillers,", " bentus_arrival\n"}) {
    EXPECT_NE(help.find(name), std::string::npos) << name;
  }
  // A plain map is still allowed a folder whose name ends in .level.
  EXPECT_TRUE(Parse({"--into", "out.level", "maps"}).has_value());
  EXPECT_TRUE(Parse({"--remastered", "a.level", "out/box8r.level/"}).has_value());
}

TEST(OptionsParse, HelpAndVersionNeedNothingElse) {
  EXPECT_TRUE(Parse({"--help"})->help);
  EXPECT_TRUE(Parse({"--version"})->version);
}

}  // namespace
}  // namespace quarvel::cli
