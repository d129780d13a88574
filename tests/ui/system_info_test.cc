/*
 * Checks how the system information tool is found and started, against a fake registry, file
 * system and program launcher. The first half reads single values with GetKeyValue and pins how
 * each registry type turns into text. The second half runs StartSysInfo, which tries a program
 * path under one key, then a folder under another, and ends by starting a program or passing one
 * message to the callback. Both halves check that no registry key is left open.
 */
#include "ui/system_info.h"

#include <gtest/gtest.h>

#include "tests/platform/fake_env.h"

namespace quarvel::ui {
namespace {

using testing::FakeEnv;

// Its PATH value names the program itself and is tried first.
constexpr const char* kMsInfo = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
// Its MSINFO value names only a folder, to which the file name of the tool is added.
constexpr const char* kLocation = "SOFTWARE\\Microsoft\\Shared Tools Location";

// One registry value with its type and raw bytes, and what reading it must give. The name becomes
// the test's name, so it holds only letters and digits.
struct KeyValueCase {
  std::string name;
  FakeEnv::Value value;
  bool result;
  std::string text;  // KeyVal afterwards, entered as "before"
};

class GetKeyValueTest : public ::testing::TestWithParam<KeyValueCase> {};

TEST_P(GetKeyValueTest, ReadsTheValue) {
  FakeEnv env;
  env.keys[kMsInfo]["PATH"] = GetParam().value;
  // Starts with text in it, so the cases can tell whether the call replaces it, empties it or
  // leaves it alone.
  std::string value = "before";
  EXPECT_EQ(GetKeyValue(env, platform::kHkeyLocalMachine, kMsInfo, "PATH", value),
            GetParam().result);
  EXPECT_EQ(value, GetParam().text);
  EXPECT_EQ(env.open_keys, 0) << "the key was left open";
  // The key is opened once, and with read access only.
  EXPECT_EQ(env.access_asked, std::vector<std::uint32_t>{platform::kKeyRead});
}

// One closing zero is dropped if present, and 1024 bytes still fit. Explicit lengths keep that
// zero in the data: "C:\a.exe" is 8 characters, 9 with it. A dword adds each byte in hex,
// unpadded, after "&h" and the text passed in: 2a 0b 00 01 read backwards gives 1, 0, B, 2A, so
// "10B2A". In ff 01 00 00 the last zero is dropped first, which leaves 0, 1, FF, so "01FF". Other
// types succeed and leave the text untouched.
INSTANTIATE_TEST_SUITE_P(
    Values, GetKeyValueTest,
    ::testing::Values(
        KeyValueCase{
            "TextWithZero", {platform::kRegSz, std::string("C:\\a.exe\0", 9)}, true, "C:\\a.exe"},
        KeyValueCase{"TextWithoutZero", {platform::kRegSz, "C:\\a.exe"}, true, "C:\\a.exe"},
        KeyValueCase{"EightCharsWithZero",
                     {platform::kRegSz, std::string("abcdefgh\0", 9)},
                     true,
                     "abcdefgh"},
        KeyValueCase{"LongestThatFits",
                     {platform::kRegSz, std::string(1024, 'x')},
                     true,
                     std::string(1024, 'x')},
        KeyValueCase{"TooLong", {platform::kRegSz, std::string(1025, 'x')}, false, ""},
        // A number, lowest byte first, written from its highest kept byte.
        KeyValueCase{"Dword",
                     {platform::kRegDword, std::string("\x2a\x0b\x00\x01", 4)},
                     true,
                     "&hbefore10B2A"},
        KeyValueCase{"DwordTopByteZero",
                     {platform::kRegDword, std::string("\xff\x01\x00\x00", 4)},
                     true,
                     "&hbefore01FF"},
        KeyValueCase{
            "OtherTypeKeepsTheText", {2, std::string("%SystemRoot%\0", 13)}, true, "before"}),
    [](const auto& test) { return test.param.name; });

TEST(GetKeyValue, MissingKeyOrValueReadsFalseAndEmpty) {
  FakeEnv env;
  std::string value = "before";
  EXPECT_FALSE(GetKeyValue(env, platform::kHkeyLocalMachine, kMsInfo, "PATH", value));
  EXPECT_EQ(value, "");
  // Indexing creates the key without any values, so the second call gets past opening it and fails
  // at the value.
  env.keys[kMsInfo];
  value = "before";
  EXPECT_FALSE(GetKeyValue(env, platform::kHkeyLocalMachine, kMsInfo, "PATH", value));
  EXPECT_EQ(value, "");
  EXPECT_EQ(env.open_keys, 0);
}

// A value without data is not treated like a missing one: it throws instead of returning false, so
// callers have to catch it. The key is closed on that path too.
TEST(GetKeyValue, NoDataIsAFailureForTheCaller) {
  FakeEnv env;
  env.keys[kMsInfo]["PATH"] = {platform::kRegSz, ""};
  std::string value;
  EXPECT_THROW(GetKeyValue(env, platform::kHkeyLocalMachine, kMsInfo, "PATH", value),
               std::runtime_error);
  EXPECT_EQ(env.open_keys, 0);
}

struct SysInfoCase {
  std::string name;
  // Fills the fake registry, files and programs before the tool is asked for.
  std::function<void(FakeEnv&)> setup;
  std::vector<std::string> started;  // empty: the message is shown
};

class StartSysInfoTest : public ::testing::TestWithParam<SysInfoCase> {};

TEST_P(StartSysInfoTest, StartsTheToolOrSaysItIsUnavailable) {
  FakeEnv env;
  GetParam().setup(env);
  std::vector<std::string> messages;
  StartSysInfo(env, [&](std::string_view text) { messages.emplace_back(text); });
  EXPECT_EQ(env.started, GetParam().started);
  if (GetParam().started.empty()) {
    // Exactly one message is expected, so trying both keys must not report twice.
    EXPECT_EQ(messages, std::vector<std::string>{std::string(kSysInfoUnavailable)});
  } else {
    EXPECT_TRUE(messages.empty());
  }
  EXPECT_EQ(env.open_keys, 0);
}

// Differs from the path built out of kFolder, so the record of started programs shows which key
// was used.
const std::string kTool = "C:\\Program Files\\Common Files\\msinfo32.exe";
const std::string kFolder = "C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo";

INSTANTIATE_TEST_SUITE_P(
    Cases, StartSysInfoTest,
    ::testing::Values(SysInfoCase{"FirstKeyIsStartedUntested",
                                  [](FakeEnv& env) {
                                    env.keys[kMsInfo]["PATH"] = {platform::kRegSz, kTool + '\0'};
                                    // Present only to show that the second key does not matter
                                    // once the first has given a path.
                                    env.keys[kLocation]["MSINFO"] = {platform::kRegSz, "unused"};
                                    // normal_files stays empty here: a path from the first key is
                                    // started without a look at whether the file exists.
                                    env.startable_programs.insert(kTool);
                                  },
                                  {kTool}},
                      SysInfoCase{
                          "SecondKeyFolderWithTheTool",
                          [](FakeEnv& env) {
                            env.keys[kLocation]["MSINFO"] = {platform::kRegSz, kFolder + '\0'};
                            // The folder route does look for the file first, so the tool has to be
                            // listed here as well as among the startable programs.
                            env.normal_files.insert(kFolder + "\\MSINFO32.EXE");
                            env.startable_programs.insert(kFolder + "\\MSINFO32.EXE");
                          },
                          {kFolder + "\\MSINFO32.EXE"}},
                      SysInfoCase{"SecondKeyFolderWithoutTheTool",
                                  [](FakeEnv& env) {
                                    env.keys[kLocation]["MSINFO"] = {platform::kRegSz, kFolder};
                                    // The tool could be started but is not among the files, so the
                                    // message proves the file check and not a failed start.
                                    env.startable_programs.insert(kFolder + "\\MSINFO32.EXE");
                                  },
                                  {}},
                      SysInfoCase{"NeitherKey", [](FakeEnv&) {}, {}},
                      SysInfoCase{"FirstKeyNamesAMissingFile",
                                  [](FakeEnv& env) {
                                    // Nothing is startable, so the attempt itself fails, and that
                                    // failure has to end in the message.
                                    env.keys[kMsInfo]["PATH"] = {platform::kRegSz, kTool};
                                  },
                                  {}},
                      SysInfoCase{"FirstKeyWithoutData",
                                  [](FakeEnv& env) {
                                    // GetKeyValue throws for a value without data, and
                                    // StartSysInfo has to turn that into the message instead of
                                    // passing it on.
                                    env.keys[kMsInfo]["PATH"] = {platform::kRegSz, ""};
                                    env.startable_programs.insert("");
                                  },
                                  {}},
                      SysInfoCase{"SecondKeyWithoutData",
                                  [](FakeEnv& env) {
                                    env.keys[kLocation]["MSINFO"] = {platform::kRegSz, ""};
                                  },
                                  {}},
                      SysInfoCase{"ExpandableTextReadsEmpty",
                                  [](FakeEnv& env) {
                                    // Type 2 is the case that leaves the caller's text as it was,
                                    // so this path is never picked up, although the program could
                                    // be started.
                                    env.keys[kMsInfo]["PATH"] = {2, kTool + '\0'};
                                    env.startable_programs.insert(kTool);
                                  },
                                  {}}),
    [](const auto& test) { return test.param.name; });

// A copy that was started before does not hold back the next one. The callback fails the test by
// itself, as a successful start must show no message.
TEST(StartSysInfo, EachPressStartsOneMoreCopy) {
  FakeEnv env;
  env.keys[kMsInfo]["PATH"] = {platform::kRegSz, kTool};
  env.startable_programs.insert(kTool);
  StartSysInfo(env, [](std::string_view) { FAIL(); });
  StartSysInfo(env, [](std::string_view) { FAIL(); });
  EXPECT_EQ(env.started.size(), 2u);
}

}  // namespace
}  // namespace quarvel::ui
