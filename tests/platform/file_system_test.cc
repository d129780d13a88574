/*
 * Checks the system's file system against real files in a scratch folder that each test makes for
 * itself. A parameterised test covers the kinds of path that must be refused for reading, each
 * made by a function in its SpecialCase. The other tests open, write, replace and check ordinary
 * files, then look at the disk by separate means to see what really happened.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "tests/test_support.h"

namespace quarvel::platform {
namespace {

namespace fs = std::filesystem;
using quarvel::testing::ReadFile;
using quarvel::testing::ScratchDir;
using quarvel::testing::WriteFile;

// The status follows links, and the mask keeps the set-id and sticky bits as well as the read,
// write and execute ones.
fs::perms Mode(const fs::path& path) { return fs::status(path).permissions() & fs::perms::mask; }

std::string ReadAll(InputFile& file) {
  std::string text;
  // Smaller than the texts read here, so one read cannot return the whole: "abcdefg" needs at
  // least three calls with data.
  char buffer[3];
  std::error_code ec;
  while (const std::size_t got = file.Read(buffer, sizeof buffer, ec)) text.append(buffer, got);
  // A read of 0 ends the loop both at the end of the file and on a failure, and only the error
  // code tells them apart.
  EXPECT_FALSE(ec) << ec.message();
  return text;
}

struct SpecialCase {
  const char* name;
  // Makes the special file at the path; returns false when it cannot.
  std::function<bool(const fs::path&)> make;
};

class FileSystemSpecialInputTest : public ::testing::TestWithParam<SpecialCase> {};

// None of these may be read as a map file, and none may make the open wait
// (a FIFO without a writer would, opened the usual way).
TEST_P(FileSystemSpecialInputTest, IsRefusedAsNotARegularFile) {
  ScratchDir dir;
  const fs::path path = dir / "special";
  // A kind that this system will not let the test make is skipped, not counted as a failure.
  if (!GetParam().make(path)) GTEST_SKIP() << "cannot make a " << GetParam().name;
  std::error_code ec;
  EXPECT_EQ(SystemFileSystem().OpenForReading(path, ec), nullptr);
  EXPECT_EQ(ec, FileErrc::kNotRegularFile);
  EXPECT_EQ(ec.message(), "not a regular file");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FileSystemSpecialInputTest,
    ::testing::Values(
        SpecialCase{"folder", [](const fs::path& p) { return fs::create_directory(p); }},
        SpecialCase{"fifo", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        SpecialCase{"device",
                    [](const fs::path& p) {
                      // A link stands in for a device node, which takes privileges to make, so the
                      // refusal must look at what the link leads to.
                      fs::create_symlink("/dev/null", p);
                      return true;
                    }},
        SpecialCase{"endless device",
                    [](const fs::path& p) {
                      // Reading this one would never reach an end.
                      fs::create_symlink("/dev/zero", p);
                      return true;
                    }},
        SpecialCase{"link to a folder",
                    [](const fs::path& p) {
                      fs::create_directory(p.string() + "-folder");
                      fs::create_symlink(p.string() + "-folder", p);
                      return true;
                    }},
        SpecialCase{"socket",
                    [](const fs::path& p) {
                      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                      sockaddr_un address{};
                      address.sun_family = AF_UNIX;
                      // The path must be shorter than the array so that a terminating zero from
                      // the cleared struct remains after the copy.
                      if (fd < 0 || p.native().size() >= sizeof address.sun_path) return false;
                      std::memcpy(address.sun_path, p.c_str(), p.native().size());
                      const bool bound =
                          ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
                      ::close(fd);
                      // Closing the descriptor does not remove the bound name, so a socket is
                      // still there for the test to open.
                      return bound;
                    }}),
    [](const auto& test) {
      std::string name = test.param.name;
      // Test names may not hold spaces: "link to a folder" becomes "link_to_a_folder".
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(FileSystem, ReadsARegularFileAndALinkToOne) {
  ScratchDir dir;
  WriteFile(dir / "f", "abcdefg");
  fs::create_symlink(dir / "f", dir / "link");
  std::error_code ec;
  for (const char* name : {"f", "link"}) {
    auto file = SystemFileSystem().OpenForReading(dir / name, ec);
    ASSERT_NE(file, nullptr) << name << ": " << ec.message();
    EXPECT_EQ(ReadAll(*file), "abcdefg");
  }
  EXPECT_EQ(SystemFileSystem().OpenForReading(dir / "missing", ec), nullptr);
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

TEST(FileSystem, NewFilesGetExactlyTheModeAskedFor) {
  ScratchDir dir;
  // Under this mask a plain create would turn 0664 into 0644, so the comparison below fails if the
  // mask is left to act.
  const mode_t old_mask = ::umask(022);
  std::error_code ec;
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0664), fs::perms(0444)}) {
    // The name is the mode in decimal, 384 for 0600, which gives each round a new file as
    // kCreateNew needs.
    const fs::path path = dir / std::to_string(static_cast<int>(mode));
    auto file = SystemFileSystem().OpenForWriting(path, WriteMode::kCreateNew, ec, mode);
    ASSERT_NE(file, nullptr) << ec.message();
    EXPECT_EQ(Mode(path), mode);
  }
  ::umask(old_mask);
}

TEST(FileSystem, CreateNewRefusesAnExistingFileAndAppendAdds) {
  ScratchDir dir;
  WriteFile(dir / "f", "old");
  std::error_code ec;
  EXPECT_EQ(SystemFileSystem().OpenForWriting(dir / "f", WriteMode::kCreateNew, ec), nullptr);
  EXPECT_EQ(ec, std::errc::file_exists);
  EXPECT_EQ(ReadFile(dir / "f"), "old");
  // Drops the expected file_exists error, so that the check after Close speaks only of the append.
  ec.clear();
  {
    auto file = SystemFileSystem().OpenForWriting(dir / "f", WriteMode::kAppend, ec);
    ASSERT_NE(file, nullptr);
    file->Write("new", 3, ec);
    file->Sync(ec);
    file->Close(ec);
    EXPECT_FALSE(ec) << ec.message();
  }
  EXPECT_EQ(ReadFile(dir / "f"), "oldnew");
}

TEST(FileSystem, AFailedReplaceLeavesBothFiles) {
  ScratchDir dir;
  WriteFile(dir / "new", "new");
  WriteFile(dir / "old" / "inside", "kept");
  std::error_code ec;
  // The source must survive the failure too, since the second half of the test moves the same file
  // over "dest".
  SystemFileSystem().Replace(dir / "new", dir / "old", ec);  // a folder that is not empty
  EXPECT_TRUE(ec);
  EXPECT_EQ(ReadFile(dir / "new"), "new");
  EXPECT_EQ(ReadFile(dir / "old" / "inside"), "kept");

  WriteFile(dir / "dest", "old");
  ec.clear();
  SystemFileSystem().Replace(dir / "new", dir / "dest", ec);
  EXPECT_FALSE(ec) << ec.message();
  EXPECT_EQ(ReadFile(dir / "dest"), "new");
  EXPECT_FALSE(fs::exists(dir / "new"));
}

TEST(FileSystem, AFileWithoutAnyWriteBitIsReadOnlyEvenForTheSuperuser) {
  ScratchDir dir;
  WriteFile(dir / "f", "");
  EXPECT_FALSE(SystemFileSystem().CheckWritable(dir / "f"));
  fs::permissions(dir / "f", fs::perms(0444));
  // The superuser passes an ordinary access check whatever the mode, so under root this holds only
  // if the bits themselves are looked at.
  EXPECT_EQ(SystemFileSystem().CheckWritable(dir / "f"), FileErrc::kReadOnly);
  EXPECT_NE(SystemFileSystem().CheckWritable(dir / "f").message().find("permission denied"),
            std::string::npos);
  EXPECT_EQ(SystemFileSystem().CheckWritable(dir / "missing"),
            std::errc::no_such_file_or_directory);
}

TEST(FileSystem, NameLengthIsTheFolderLimit) {
  ScratchDir dir;
  // The limit belongs to the file system that holds the folder, so the expected value is asked for
  // the same path.
  EXPECT_EQ(SystemFileSystem().MaxNameLength(dir.path()),
            static_cast<std::size_t>(::pathconf(dir.path().c_str(), _PC_NAME_MAX)));
}

}  // namespace
}  // namespace quarvel::platform
