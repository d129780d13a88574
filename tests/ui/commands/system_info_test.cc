/*
 * Checks that a press on the system information button has one of two outcomes: the program that
 * was looked up is started, or the user is told it is unavailable. A fake environment decides what
 * the look-up finds and which programs can start, and records those started. The table covers a
 * success and the ways to fail; the last test repeats the press.
 */
#include "ui/commands/system_info.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/platform/fake_env.h"

namespace quarvel::ui {
namespace {

using testing::FakeEnv;

const std::filesystem::path kTool = "C:\\Program Files\\Common Files\\msinfo32.exe";

struct SysInfoCase {
  // Becomes part of the test's name through the generator below, so it must be unique and hold no
  // spaces or punctuation.
  std::string name;
  std::function<void(FakeEnv&)> setup;
  // Also settles what is expected of the message: a case that starts a program must show none.
  std::vector<std::filesystem::path> started;  // empty: the message is shown
};

class SystemInfoStartSysInfoTest : public ::testing::TestWithParam<SysInfoCase> {};

TEST_P(SystemInfoStartSysInfoTest, StartsTheProgramOrSaysItIsUnavailable) {
  FakeEnv env;
  GetParam().setup(env);
  std::vector<std::string> messages;
  // The callback stands in for the message box and keeps each text, so a message shown twice would
  // fail the comparison too.
  StartSysInfo(env, [&](std::string_view text) { messages.emplace_back(text); });
  EXPECT_EQ(env.started, GetParam().started);
  if (GetParam().started.empty()) {
    EXPECT_EQ(messages, std::vector<std::string>{std::string(kSysInfoUnavailable)});
  } else {
    EXPECT_TRUE(messages.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemInfoStartSysInfoTest,
                         ::testing::Values(SysInfoCase{"StartsTheProgramFound",
                                                       [](FakeEnv& env) {
                                                         // A start needs both settings: the look-up must find
                                                         // the path, and the path must be among those that
                                                         // can start.
                                                         env.system_information_program = kTool;
                                                         env.startable_programs.insert(kTool);
                                                       },
                                                       {kTool}},
                                           SysInfoCase{"NoProgram", [](FakeEnv&) {}, {}},
                                           SysInfoCase{"ProgramDoesNotStart",
                                                       [](FakeEnv& env) {
                                                         // Found, but not added to startable_programs, so the
                                                         // start itself fails and the message must follow.
                                                         env.system_information_program = kTool;
                                                       },
                                                       {}},
                                           SysInfoCase{"EmptyPathDoesNotStart",
                                                       [](FakeEnv& env) {
                                                         env.system_information_program = "";
                                                         env.startable_programs.insert(kTool);
                                                       },
                                                       {}},
                                           SysInfoCase{"LookUpFails",
                                                       [](FakeEnv& env) {
                                                         env.system_information_program = kTool;
                                                         env.startable_programs.insert(kTool);
                                                         // The rest is set as in the successful case, so the
                                                         // failing look-up alone accounts for the message.
                                                         env.lookup_fails = true;
                                                       },
                                                       {}}),
                         [](const auto& test) { return test.param.name; });

TEST(SystemInfoStartSysInfo, EachPressStartsOneMoreCopy) {
  FakeEnv env;
  env.system_information_program = kTool;
  env.startable_programs.insert(kTool);
  // FAIL returns from the function it stands in, which works here because the lambda returns void.
  // It marks the test as failed if a message is shown.
  StartSysInfo(env, [](std::string_view) { FAIL(); });
  StartSysInfo(env, [](std::string_view) { FAIL(); });
  // The first copy doesn't block the second: two presses, two entries.
  EXPECT_EQ(env.started.size(), 2u);
}

}  // namespace
}  // namespace quarvel::ui
