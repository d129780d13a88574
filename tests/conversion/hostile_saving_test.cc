// Saving over what a careless user names as the destination: devices,
// folders, read-only files, long names, a full disk.
#include <gtest/gtest.h>
#ifdef _WIN32
#include "platform/windows_api.h"
#else
#include <sys/stat.h>
#endif

#include <set>

#include "conversion/file_replace.h"
#include "tests/conversion/pass_runner.h"
#include "tests/platform/faulty_file_system.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using testing::FaultyFileSystem;
using testing::ReadFile;
using testing::ScratchDir;
using testing::Session;
using testing::WriteFile;

fs::path Example() { return testing::SourceDir() / "examples" / "Duel" / "Duel.level"; }

// fs::status follows links, so for a link this is the mode of the file it leads to. A missing file
// has perms::unknown, which the mask turns into 07777, a mode that no test here expects.
fs::perms Mode(const fs::path& path) { return fs::status(path).permissions() & fs::perms::mask; }

// The names in `folder`, hidden ones included.
std::set<std::string> Names(const fs::path& folder) {
  // A set, because directory_iterator gives the entries in no fixed order. Comparing whole sets
  // also catches a temporary file left behind, whatever its name.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Each test starts with the example map already open, so what it exercises is the save. One Open
// serves several Convert calls: some tests below save in a loop.
class HostileSavingTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to save from a
  // session that failed to open.
  void SetUp() override { ASSERT_EQ(session_.Open(Example()), std::nullopt); }
  Session session_;
  ScratchDir out_;
};

#ifndef _WIN32
// The kind picks the set-up in the test body and also becomes the test's name. The reason is the
// message's text after "cannot save: ". A kind the body does not know would leave the destination
// absent, and the save would then be expected to fail for no cause.
struct RefusedCase {
  std::string kind;
  std::string reason;
};

class HostileSavingRefusedDestinationTest : public HostileSavingTest,
                                            public ::testing::WithParamInterface<RefusedCase> {};

// Each stays what it was, and nothing is left beside it.
TEST_P(HostileSavingRefusedDestinationTest, IsLeftAsItWas) {
  fs::path destination = out_ / "x.level";
  const std::string& kind = GetParam().kind;
  // Made for every kind, not only for those that lead into the folder, so that the check on its
  // contents at the end holds for all of them.
  WriteFile(out_ / "elsewhere" / "inside", "mine");
  if (kind == "fifo") {
    ASSERT_EQ(::mkfifo(destination.c_str(), 0600), 0);
  }
  // Making a device node takes root, so the device is reached through a link. The type check at
  // the end therefore expects a symlink here.
  if (kind == "device") fs::create_symlink("/dev/null", destination);
  if (kind == "folder") fs::create_directory(destination);
  if (kind == "link to a folder") fs::create_symlink(out_ / "elsewhere", destination);
  // This kind and the next point into "elsewhere" and never create x.level, which is why the last
  // check expects not_found for them.
  if (kind == "dot") destination = out_ / "elsewhere" / ".";
  if (kind == "trailing slash") destination = out_ / "elsewhere" / "";
  if (kind == "dangling link") fs::create_symlink(out_ / "nothing", destination);
  // Taken after the set-up, so it holds "elsewhere" and, where one was made, x.level itself.
  const auto before = Names(out_.path());

  const auto error = session_.Convert(destination);
  ASSERT_TRUE(error.has_value());
  // A path that ends in a slash has an empty filename, so its message shows the whole path. The
  // "dot" path does have one, and its message starts with ".: cannot save".
  const fs::path shown = destination.has_filename() ? destination.filename() : destination;
  EXPECT_EQ(error->Message(), PathText(shown) + ": cannot save: " + GetParam().reason);
  EXPECT_EQ(Names(out_.path()), before);
  // A save that went through the link, the dot or the slash would leave its file in here, where
  // the comparison of the outer folder cannot see it.
  EXPECT_EQ(Names(out_ / "elsewhere"), std::set<std::string>{"inside"});
  // symlink_status does not follow the link. With status, a dangling link would look like a
  // missing file, and a link replaced by a regular file could not be told from a link to one.
  EXPECT_EQ(fs::symlink_status(out_ / "x.level").type(),
            kind == "fifo" ? fs::file_type::fifo
            : kind == "device" || kind == "link to a folder" || kind == "dangling link"
                ? fs::file_type::symlink
            : kind == "folder" ? fs::file_type::directory
                               : fs::file_type::not_found);
}

// gtest takes only letters, digits and underscores in a parameter's name, so "link to a folder"
// runs as link_to_a_folder.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HostileSavingRefusedDestinationTest,
    ::testing::Values(RefusedCase{"fifo", "not a regular file"},
                      RefusedCase{"device", "not a regular file"},
                      RefusedCase{"folder", "it is a folder, not a file"},
                      RefusedCase{"link to a folder", "it is a folder, not a file"},
                      RefusedCase{"dot", "it is a folder, not a file"},
                      RefusedCase{"trailing slash", "it is a folder, not a file"},
                      RefusedCase{"dangling link", "it is a link to a file that does not exist"}),
    [](const auto& test) {
      std::string name = test.param.kind;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });
#endif  // _WIN32

// The system alone would not refuse this: root may write whatever the mode bits say, and a rename
// over a file asks for rights on the folder, not on the file. The refusal has to come from looking
// at the file's own mode.
TEST_F(HostileSavingTest, AReadOnlyFileIsRefusedEvenForTheSuperuser) {
  WriteFile(out_ / "x.level", "mine");
  fs::permissions(out_ / "x.level", fs::perms(0444));
  const auto error = session_.Convert(out_ / "x.level");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "x.level: cannot save: permission denied: the file is read-only");
  EXPECT_EQ(ReadFile(out_ / "x.level"), "mine");
  EXPECT_EQ(Mode(out_ / "x.level"), fs::perms(0444));
  EXPECT_EQ(Names(out_.path()), std::set<std::string>{"x.level"});
}

#ifdef _WIN32
// An editor or the game holding the old map open: the user is told why.
TEST_F(HostileSavingTest, AFileHeldOpenByAnotherProgramIsNamedAsSuch) {
  WriteFile(out_ / "x.level", "mine");
  // Share mode 0 lets nobody else open the file, for reading, writing or deleting, until the
  // handle is closed.
  const HANDLE held = ::CreateFileW((out_ / "x.level").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The handle is closed before the first assertion on the result. A fatal assertion returns at
  // once and would leave it open, and ReadFile below could not open the file while it is held.
  const auto error = session_.Convert(out_ / "x.level");
  ::CloseHandle(held);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->Message().find("open in another program"), std::string::npos)
      << error->Message();
  EXPECT_EQ(ReadFile(out_ / "x.level"), "mine");
  EXPECT_EQ(Names(out_.path()), std::set<std::string>{"x.level"});
}
#endif

#ifndef _WIN32
// None of these modes is 0644, which a new file gets under the common umask of 022, so a save that
// forgot to copy the mode shows. All three let the owner write, since a read-only file is refused.
TEST_F(HostileSavingTest, AReplacedFileKeepsItsPermissionBits) {
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0755)}) {
    WriteFile(out_ / "x.level", "mine");
    fs::permissions(out_ / "x.level", mode);
    ASSERT_EQ(session_.Convert(out_ / "x.level"), std::nullopt);
    EXPECT_EQ(Mode(out_ / "x.level"), mode);
    // A save that did nothing would keep the mode as well, so the contents have to have changed.
    EXPECT_NE(ReadFile(out_ / "x.level"), "mine");
  }
}

TEST_F(HostileSavingTest, ANewFileGetsTheUsualMode) {
  // A new file asks for 0666, and 0666 without the bits of 027 is 0640. A mode fixed at 0644 or
  // 0600 would fail here.
  const mode_t old_mask = ::umask(027);
  ASSERT_EQ(session_.Convert(out_ / "new.level"), std::nullopt);
  ::umask(old_mask);
  EXPECT_EQ(Mode(out_ / "new.level"), fs::perms(0640));
}

TEST_F(HostileSavingTest, ALinkToAFileIsSavedThroughToTheFile) {
  WriteFile(out_ / "real.level", "mine");
  // The link's target is relative, so it counts from the link's folder and not from the working
  // directory. A rename over the link itself would turn it into a regular file and leave "mine" in
  // real.level.
  fs::create_symlink("real.level", out_ / "link.level");
  ASSERT_EQ(session_.Convert(out_ / "link.level"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(out_ / "link.level"));
  EXPECT_EQ(ReadFile(out_ / "real.level"), session_.Script());
  EXPECT_EQ(Names(out_.path()), (std::set<std::string>{"link.level", "real.level"}));
}
#endif  // _WIN32

// Windows paths are also bounded as a whole (MAX_PATH), which this
// does not look at.
#ifndef _WIN32
TEST_F(HostileSavingTest, TheLongestNamesSave) {
  const std::size_t limit = platform::SystemFileSystem().MaxNameLength(out_.path());
  // A temporary name adds two dots, the tag and ".tmp" to the name. With a ten-digit tag that is
  // 16 characters, so limit - 16 is the longest name that still fits whole; the two longer ones
  // fit only when the name is cut.
  for (const std::size_t length : {std::size_t{200}, limit - 16, limit - 1, limit}) {
    const std::string name = std::string(length - 6, 'n') + ".level";
    ASSERT_EQ(session_.Convert(out_ / name), std::nullopt) << length;
    EXPECT_EQ(ReadFile(out_ / name), session_.Script());
    // Removed each time, so that a name still found after the loop can only be a leftover of the
    // save.
    fs::remove(out_ / name);
  }
  EXPECT_TRUE(Names(out_.path()).empty());
}
#endif  // _WIN32

TEST(HostileSavingTemporaryName, StaysWithinTheLimitAndKeepsItsTag) {
  EXPECT_EQ(TemporaryNameFor("x.level", "42", 255), fs::path(".x.level.42.tmp"));
  // Uncut this would be 255 + 10 + 6 = 271 characters, so 16 have to go, and they must come from
  // the name and not from the tag.
  const fs::path longest = TemporaryNameFor(std::string(255, 'n'), "4294967295", 255);
  EXPECT_LE(longest.native().size(), 255u);
  EXPECT_NE(longest.string().find("4294967295"), std::string::npos);
  // 250 + 1 + 6 is 257, so both names are cut. If the cut took the tag, two saves of the same file
  // would share one temporary file.
  EXPECT_NE(TemporaryNameFor(std::string(250, 'n'), "1", 255),
            TemporaryNameFor(std::string(250, 'n'), "2", 255));
}

TEST_F(HostileSavingTest, AFullDiskKeepsTheOldFileAndSaysSo) {
  WriteFile(out_ / "x.level", "mine");
  FaultyFileSystem files;
  files.write_fault = {".", 1000, std::errc::no_space_on_device};
  // Set after the fixture has opened the map, so only the save meets the fault. The session holds
  // a bare pointer: `files` must live until Convert returns.
  session_.files = &files;
  const auto error = session_.Convert(out_ / "x.level");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "x.level: cannot save: No space left on device");
  EXPECT_EQ(ReadFile(out_ / "x.level"), "mine");
  EXPECT_EQ(Names(out_.path()), std::set<std::string>{"x.level"});
}

// The rename into place needs the folder: the message says so, and the
// file is not written in place instead, which could leave it half written.
TEST_F(HostileSavingTest, AFolderThatCannotBeWrittenIsNamedAsTheCause) {
  WriteFile(out_ / "x.level", "mine");
  FaultyFileSystem files;
  // ".x.level" is how the temporary file's name begins, and the destination's own path does not
  // contain it. The fault is injected because root would not be stopped by the folder's mode bits.
  files.open_fault = {".x.level", 0, std::errc::permission_denied};
  session_.files = &files;
  const auto error = session_.Convert(out_ / "x.level");
  ASSERT_TRUE(error.has_value());
  // Message(true) spells out the whole path, where Message() gives the file name alone.
  EXPECT_EQ(error->Message(true), (out_ / "x.level").string() + ": cannot save: the folder " +
                                      out_.path().string() +
                                      " is not writable, and the save replaces the file through "
                                      "it (a new copy beside it, renamed over it)");
  EXPECT_EQ(ReadFile(out_ / "x.level"), "mine");
  EXPECT_EQ(Names(out_.path()), std::set<std::string>{"x.level"});
}

// No fixture here: the fault has to be in place before Open, which already writes the working
// file. The message says "cannot write the file" and not "cannot save", since no destination has
// been named yet.
TEST(HostileSavingFullDisk, TheWorkingFileSaysSo) {
  FaultyFileSystem files;
  files.write_fault = {"output.tmp", 100, std::errc::no_space_on_device};
  Session session;
  session.files = &files;
  const auto error = session.Open(Example());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "output.tmp: cannot write the file: No space left on device");
}

// The new file is on the disk before it takes the old one's place.
TEST_F(HostileSavingTest, TheTemporaryFileIsFlushedBeforeTheRename) {
  // Passes everything on to the real file system and notes the calls whose order matters. All open
  // files share one list, so the order between the working file and the copy shows too. Writes are
  // left out, as their number depends on buffering.
  struct Recording : platform::FileSystemWrapper {
    Recording() : FileSystemWrapper(platform::SystemFileSystem()) {}
    std::vector<std::string> events;
    struct Out : platform::OutputFile {
      Out(std::unique_ptr<platform::OutputFile> f, std::vector<std::string>& e)
          : file(std::move(f)), events(e) {}
      void Write(const char* d, std::size_t n, std::error_code& ec) override {
        file->Write(d, n, ec);
      }
      void Sync(std::error_code& ec) override {
        events.push_back("sync");
        file->Sync(ec);
      }
      void Close(std::error_code& ec) override {
        events.push_back("close");
        file->Close(ec);
      }
      std::unique_ptr<platform::OutputFile> file;
      std::vector<std::string>& events;
    };
    std::unique_ptr<platform::OutputFile> OpenForWriting(const fs::path& p, platform::WriteMode m,
                                                         std::error_code& ec,
                                                         std::optional<fs::perms> perms) override {
      auto file = FileSystemWrapper::OpenForWriting(p, m, ec, perms);
      // A failed open stays a null pointer, so the caller sees the failure as it would without the
      // recorder. Wrapping the null would crash at the first Write.
      return file ? std::make_unique<Out>(std::move(file), events) : nullptr;
    }
    void Replace(const fs::path& from, const fs::path& to, std::error_code& ec) override {
      // Noted before the call is passed on, as in Sync and Close, so an operation that fails is
      // listed as well.
      events.push_back("replace");
      FileSystemWrapper::Replace(from, to, ec);
    }
  } files;
  // Open has run already in SetUp, so the list starts empty and holds only what Convert does.
  session_.files = &files;
  ASSERT_EQ(session_.Convert(out_ / "x.level"), std::nullopt);
  // The working file's trailer is closed first, then the copy is flushed.
  EXPECT_EQ(files.events, (std::vector<std::string>{"close", "sync", "close", "replace"}));
}

}  // namespace
}  // namespace quarvel
