// The Windows implementation against the real registry and file system:
// each test writes its own keys below HKEY_LOCAL_MACHINE and removes them.
#include "platform/env_windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "platform/registry_windows.h"
#include "tests/test_support.h"

namespace quarvel::platform {
namespace {

using testing::ScratchDir;
using testing::WriteFile;
namespace fs = std::filesystem;

// A key of its own below HKEY_LOCAL_MACHINE\SOFTWARE, removed afterwards.
class TestKey {
 public:
  // The random number keeps test runs from sharing a key. Creating it needs write access below
  // HKEY_LOCAL_MACHINE, usually an elevated process. A failure is recorded with ADD_FAILURE
  // because the fatal ASSERT macros cannot be used in a constructor.
  TestKey() {
    std::random_device seed;
    path_ = L"SOFTWARE\\QuarvelTests\\" + std::to_wstring(seed());
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          &key, nullptr) != ERROR_SUCCESS) {
      ADD_FAILURE() << "cannot create a test key below HKEY_LOCAL_MACHINE";
      return;
    }
    ::RegCloseKey(key);
  }
  // Removes the key with everything below it; the common parent QuarvelTests stays.
  ~TestKey() { ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str()); }
  // A copy would delete the same tree when it goes, while the first object still uses it.
  TestKey(const TestKey&) = delete;
  TestKey& operator=(const TestKey&) = delete;

  const std::wstring& path() const { return path_; }

  // Sets `name` below `sub_key` to exactly these bytes.
  void Set(const std::wstring& sub_key, const std::wstring& name, DWORD type,
           const std::string& bytes) const {
    HKEY key = nullptr;
    const std::wstring full = path_ + L"\\" + sub_key;
    // Creates the sub key or opens it if it exists, so several values can be set below one key. A
    // failed ASSERT leaves this function but not the test that called it.
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, full.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The status is kept until the key is closed, as a failed ASSERT returns at once and would
    // leave the handle open.
    const LONG status =
        ::RegSetValueExW(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                         static_cast<DWORD>(bytes.size()));
    ::RegCloseKey(key);
    ASSERT_EQ(status, ERROR_SUCCESS);
  }
  // Registry sizes count bytes, not characters, and the closing zero is part of the data just when
  // with_zero asks for it. "x" is stored as four bytes with it and as two without.
  void SetText(const std::wstring& sub_key, const std::wstring& name, const std::wstring& text,
               bool with_zero = true, DWORD type = REG_SZ) const {
    const std::size_t size = (text.size() + (with_zero ? 1 : 0)) * sizeof(wchar_t);
    Set(sub_key, name, type, std::string(reinterpret_cast<const char*>(text.c_str()), size));
  }

 private:
  std::wstring path_;
};

struct KeyValueCase {
  std::string name;
  DWORD type;
  std::string bytes;  // as stored
  bool result;
  std::wstring text;  // KeyVal afterwards, entered as "before"
};

// Gives the same bytes SetText stores, for tables that need them before a key exists.
std::string Bytes(const std::wstring& text, bool with_zero) {
  return std::string(reinterpret_cast<const char*>(text.c_str()),
                     (text.size() + (with_zero ? 1 : 0)) * sizeof(wchar_t));
}

class EnvWindowsGetKeyValueTest : public ::testing::TestWithParam<KeyValueCase> {};

// Starting from "before" tells the outcomes apart: a failed read empties the text, a type that is
// not handled leaves it, and a number is written around it.
TEST_P(EnvWindowsGetKeyValueTest, ReadsTheValue) {
  TestKey key;
  key.Set(L"MSINFO", L"PATH", GetParam().type, GetParam().bytes);
  std::wstring value = L"before";
  EXPECT_EQ(GetKeyValue(HKEY_LOCAL_MACHINE, key.path() + L"\\MSINFO", L"PATH", value),
            GetParam().result);
  EXPECT_EQ(value, GetParam().text);
}

// In the number cases each byte is written in hexadecimal without a padding zero: 2A 0B 00 01
// gives 1, 0, B, 2A from the top, hence "10B2A". In FF 01 00 00 the zero top byte is dropped, and
// 0, 1, FF give "01FF".
INSTANTIATE_TEST_SUITE_P(
    Values, EnvWindowsGetKeyValueTest,
    ::testing::Values(
        KeyValueCase{"TextWithZero", REG_SZ, Bytes(L"C:\\a.exe", true), true, L"C:\\a.exe"},
        KeyValueCase{"TextWithoutZero", REG_SZ, Bytes(L"C:\\a.exe", false), true, L"C:\\a.exe"},
        KeyValueCase{"EightCharsWithZero", REG_SZ, Bytes(L"abcdefgh", true), true, L"abcdefgh"},
        KeyValueCase{"NonAsciiText", REG_SZ,
                     Bytes(L"C:\\Caf\u00e9\\\u041a\u0430\u0440\u0442\u0430", true), true,
                     L"C:\\Caf\u00e9\\\u041a\u0430\u0440\u0442\u0430"},
        // 1024 bytes are 511 UTF-16 units and the zero. (Wine counts a
        // zero for a text stored without one, so 512 units without a zero
        // do not fit there.)
        KeyValueCase{"LongestThatFits", REG_SZ, Bytes(std::wstring(511, L'x'), true), true,
                     std::wstring(511, L'x')},
        KeyValueCase{"TooLong", REG_SZ, Bytes(std::wstring(512, L'x'), true), false, L""},
        // A number, lowest byte first, written from its highest kept byte.
        KeyValueCase{"Dword", REG_DWORD, std::string("\x2a\x0b\x00\x01", 4), true,
                     L"&hbefore10B2A"},
        KeyValueCase{"DwordTopByteZero", REG_DWORD, std::string("\xff\x01\x00\x00", 4), true,
                     L"&hbefore01FF"},
        KeyValueCase{"OtherTypeKeepsTheText", REG_EXPAND_SZ, Bytes(L"%SystemRoot%", true), true,
                     L"before"},
        // A value without data is no value, whatever its type.
        KeyValueCase{"TextWithoutData", REG_SZ, "", false, L""},
        KeyValueCase{"DwordWithoutData", REG_DWORD, "", false, L""},
        KeyValueCase{"OtherTypeWithoutData", REG_BINARY, "", false, L""}),
    [](const auto& test) { return test.param.name; });

TEST(EnvWindowsGetKeyValue, MissingKeyOrValueReadsFalseAndEmpty) {
  TestKey key;
  std::wstring value = L"before";
  // The MSINFO key does not exist yet. Setting OTHER below creates it, so the second read meets an
  // existing key without the PATH value.
  EXPECT_FALSE(GetKeyValue(HKEY_LOCAL_MACHINE, key.path() + L"\\MSINFO", L"PATH", value));
  EXPECT_EQ(value, L"");
  key.SetText(L"MSINFO", L"OTHER", L"x");
  // Set again because the first read emptied it; otherwise the last check would prove nothing.
  value = L"before";
  EXPECT_FALSE(GetKeyValue(HKEY_LOCAL_MACHINE, key.path() + L"\\MSINFO", L"PATH", value));
  EXPECT_EQ(value, L"");
}

const std::wstring kMsInfo = L"Shared Tools\\MSINFO";
const std::wstring kLocation = L"Shared Tools Location";

// Looks the program up below the test key, in a folder "Café" of a
// scratch folder that holds MSINFO32.EXE.
class EnvWindowsSystemInformationTest : public ::testing::Test {
 protected:
  EnvWindowsSystemInformationTest() : env_(HKEY_LOCAL_MACHINE, key_.path()) {
    fs::create_directories(tool_folder_);
    WriteFile(tool_folder_ / "MSINFO32.EXE", "");
  }

  // The order of these members matters: they are built from top to bottom, and tool_folder_ needs
  // dir_ while env_ needs the path of key_.
  TestKey key_;
  ScratchDir dir_;
  const fs::path tool_folder_ = dir_.path() / L"Caf\u00e9";
  WindowsEnv env_;
};

// The program named by the first key does not exist, and the second key names a usable one. The
// first is still returned, so that path is not checked at this point.
TEST_F(EnvWindowsSystemInformationTest, FirstKeyIsTakenAsItStands) {
  key_.SetText(kMsInfo, L"PATH", L"C:\\missing\\msinfo32.exe");
  key_.SetText(kLocation, L"MSINFO", tool_folder_.native());
  EXPECT_EQ(env_.SystemInformationProgram(), fs::path(L"C:\\missing\\msinfo32.exe"));
}

TEST_F(EnvWindowsSystemInformationTest, SecondKeyNamesTheFolderOfTheTool) {
  // Stored without a closing zero, which must not cost the folder its last letter.
  key_.SetText(kLocation, L"MSINFO", tool_folder_.native(), false);
  EXPECT_EQ(env_.SystemInformationProgram(), tool_folder_ / "MSINFO32.EXE");
}

TEST_F(EnvWindowsSystemInformationTest, SecondKeyFolderWithoutANormalTool) {
  // The scratch folder itself lacks the tool, which lies one level down in tool_folder_.
  key_.SetText(kLocation, L"MSINFO", dir_.path().native());
  EXPECT_EQ(env_.SystemInformationProgram(), std::nullopt);
  ::SetFileAttributesW((tool_folder_ / "MSINFO32.EXE").c_str(), FILE_ATTRIBUTE_HIDDEN);
  // Now the folder is right and the file is there, so the hidden attribute alone makes the lookup
  // fail.
  key_.SetText(kLocation, L"MSINFO", tool_folder_.native());
  EXPECT_EQ(env_.SystemInformationProgram(), std::nullopt) << "a hidden file is not normal";
}

TEST_F(EnvWindowsSystemInformationTest, NeitherKey) {
  EXPECT_EQ(env_.SystemInformationProgram(), std::nullopt);
}

// As a missing value: the first key's turns to the second key.
TEST_F(EnvWindowsSystemInformationTest, AValueWithoutDataIsNoValue) {
  key_.Set(kMsInfo, L"PATH", REG_SZ, "");
  key_.SetText(kLocation, L"MSINFO", tool_folder_.native());
  EXPECT_EQ(env_.SystemInformationProgram(), tool_folder_ / "MSINFO32.EXE");
  // A fresh key has no PATH value at all, so this lookup depends on the second key's empty value
  // alone.
  TestKey second;
  second.Set(kLocation, L"MSINFO", REG_SZ, "");
  EXPECT_EQ(WindowsEnv(HKEY_LOCAL_MACHINE, second.path()).SystemInformationProgram(), std::nullopt);
}

// GetKeyValue succeeds for this type but leaves the text as it was. The result is therefore a
// present but empty path, not nullopt, and a caller must rely on StartProgram to refuse it.
TEST_F(EnvWindowsSystemInformationTest, ExpandableTextReadsAsTheEmptyPath) {
  key_.SetText(kMsInfo, L"PATH", L"%SystemRoot%\\msinfo32.exe", true, REG_EXPAND_SZ);
  EXPECT_EQ(env_.SystemInformationProgram(), fs::path());
  EXPECT_FALSE(env_.StartProgram(fs::path()));
}

TEST(EnvWindows, NormalFilesAreNeitherFoldersNorHiddenNorSystemFiles) {
  ScratchDir dir;
  // The folder's name is Cyrillic and the file's has a Polish letter, so a conversion to a narrow
  // code page on the way would risk losing one or the other.
  const fs::path folder = dir.path() / L"\u041a\u0430\u0440\u0442\u0430";
  WriteFile(folder / L"Due\u0142.level", "");
  WriteFile(folder / "hidden", "");
  WriteFile(folder / "system", "");
  ::SetFileAttributesW((folder / "hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
  ::SetFileAttributesW((folder / "system").c_str(), FILE_ATTRIBUTE_SYSTEM);
  WindowsEnv env;
  EXPECT_TRUE(env.IsNormalFile(folder / L"Due\u0142.level"));
  EXPECT_FALSE(env.IsNormalFile(folder));
  EXPECT_FALSE(env.IsNormalFile(folder / "hidden"));
  EXPECT_FALSE(env.IsNormalFile(folder / "system"));
  EXPECT_FALSE(env.IsNormalFile(folder / "missing"));
}

// Polls for up to ten seconds, 200 times 50 ms, and looks once more at the end, so a file that
// appears during the last pause still counts.
bool WaitFor(const fs::path& path) {
  for (int i = 0; i < 200 && !fs::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return fs::exists(path);
}

// The marker program, copied to a folder and name with a blank and letters
// beyond ASCII.
fs::path CopyMarkerProgram(const ScratchDir& dir) {
  const fs::path folder = dir.path() / L"Caf\u00e9 \u041a\u0430\u0440\u0442\u0430";
  fs::create_directories(folder);
  const fs::path program = folder / L"system info \u0142.exe";
  // The build supplies QUARVEL_MARKER_PROGRAM, the path of the program to copy. The tests that
  // start the copy expect a file "started" beside it.
  fs::copy_file(QUARVEL_MARKER_PROGRAM, program);
  return program;
}

TEST(EnvWindows, StartsAProgramWithoutWaitingAndReportsFailure) {
  ScratchDir dir;
  const fs::path program = CopyMarkerProgram(dir);
  WindowsEnv env;
  EXPECT_TRUE(env.StartProgram(program));
  // StartProgram returns without waiting for the program's work, so the marker may appear later
  // and has to be waited for.
  EXPECT_TRUE(WaitFor(program.parent_path() / "started"));

  // A missing file, an empty path and a folder each give false instead of an exception.
  EXPECT_FALSE(env.StartProgram(dir.path() / "missing.exe"));
  EXPECT_FALSE(env.StartProgram(""));
  EXPECT_FALSE(env.StartProgram(dir.path()));
}

// Runs the whole path from the registry to a started program, with blanks and letters beyond ASCII
// in the name, so a loss in either step shows.
TEST(EnvWindows, SystemInfoStartsTheProgramTheRegistryNames) {
  ScratchDir dir;
  const fs::path program = CopyMarkerProgram(dir);
  TestKey key;
  key.SetText(kMsInfo, L"PATH", program.native());
  WindowsEnv env(HKEY_LOCAL_MACHINE, key.path());
  const std::optional<fs::path> found = env.SystemInformationProgram();
  // Must be fatal: the next line dereferences the result, which is undefined for an empty
  // optional.
  ASSERT_EQ(found, program);
  EXPECT_TRUE(env.StartProgram(*found));
  EXPECT_TRUE(WaitFor(program.parent_path() / "started"));
}

TEST(EnvWindows, ProgramFolderHoldsTheRunningProgram) {
  // Depends on the test binary being named platform_tests.exe.
  EXPECT_TRUE(fs::exists(WindowsEnv().ProgramFolder() / "platform_tests.exe"));
}

}  // namespace
}  // namespace quarvel::platform
