// The file system in memory answers each primitive as the system's does,
// so that what the tests run over it holds on the disk.
#include "platform/memory_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace quarvel::platform {
namespace {

namespace fs = std::filesystem;

// Without a default case the compiler can warn when a type is added; "?" is left for a value
// outside the enum.
std::string TypeName(FileType type) {
  switch (type) {
    case FileType::kNone:
      return "none";
    case FileType::kRegular:
      return "file";
    case FileType::kFolder:
      return "folder";
    case FileType::kOther:
      return "other";
  }
  return "?";
}

// What a step did, written out so that the two file systems' answers can
// be compared whole.
class Trace {
 public:
  // Keeps a reference, so the file system must outlive the trace.
  Trace(FileSystem& files, fs::path root) : files_(files), root_(std::move(root)) {}
  FileSystem& files() { return files_; }
  // An empty name means the root itself, which lets the steps read, list or write to a folder that
  // is sure to exist.
  fs::path At(const std::string& name) const { return name.empty() ? root_ : root_ / name; }

  void Status(const std::string& name) {
    std::error_code ec;
    const FileStatus status = files_.Status(At(name), ec);
    // The size is written for folders too, so both file systems have to report the same one.
    out_ << "status " << name << ": " << TypeName(status.type) << " " << status.size << " "
         << ec.value() << "\n";
  }
  void Read(const std::string& name) {
    std::error_code ec;
    auto file = files_.OpenForReading(At(name), ec);
    std::string text;
    if (file) {
      char buffer[64];
      while (const std::size_t got = file->Read(buffer, sizeof buffer, ec))
        text.append(buffer, got);
    }
    // "-" marks a failed open, while an empty file shows as a pair of quotes. Text read before an
    // error stays in the trace beside the error.
    out_ << "read " << name << ": " << (file ? "\"" + text + "\"" : "-") << " " << ec.message()
         << "\n";
  }
  void Write(const std::string& name, WriteMode mode, const std::string& text) {
    std::error_code ec;
    auto file = files_.OpenForWriting(At(name), mode, ec);
    if (file) {
      file->Write(text.data(), text.size(), ec);
      file->Close(ec);
    }
    // Only the error as it stands after Close is recorded, so the trace does not tell a failed
    // write from a failed close.
    out_ << "write " << name << ": " << (file ? "open" : "-") << " " << ec.message() << "\n";
  }
  void List(const std::string& name) {
    std::error_code ec;
    std::vector<std::string> entries;
    for (const FolderEntry& entry : files_.List(At(name), ec)) {
      entries.push_back(entry.path.filename().string() + "=" + TypeName(entry.status.type));
    }
    // Folder entries come in no fixed order, and unsorted they could make equal folders look
    // different.
    std::sort(entries.begin(), entries.end());
    out_ << "list " << name << ":";
    for (const std::string& entry : entries) out_ << " " << entry;
    out_ << " " << ec.message() << "\n";
  }
  void Replace(const std::string& from, const std::string& to) {
    std::error_code ec;
    files_.Replace(At(from), At(to), ec);
    out_ << "replace " << from << " " << to << ": " << ec.message() << "\n";
  }
  void Remove(const std::string& name) {
    std::error_code ec;
    files_.Remove(At(name), ec);
    out_ << "remove " << name << ": " << ec.message() << "\n";
  }
  void Resize(const std::string& name, std::uintmax_t size) {
    std::error_code ec;
    files_.Resize(At(name), size, ec);
    out_ << "resize " << name << ": " << ec.message() << "\n";
  }
  void MakeFolder(const std::string& name) {
    std::error_code ec;
    const bool made = files_.MakeFolder(At(name), ec);
    // The result and the error are both written, so the two must agree on each when the folder is
    // already there.
    out_ << "mkdir " << name << ": " << made << " " << ec.message() << "\n";
  }
  void Same(const std::string& a, const std::string& b) {
    out_ << "same " << a << " " << b << ": " << files_.SameFile(At(a), At(b)) << "\n";
  }
  void Writable(const std::string& name) {
    out_ << "writable " << name << ": " << files_.CheckWritable(At(name)).message() << "\n";
  }
  std::string text() const { return out_.str(); }

 private:
  FileSystem& files_;
  fs::path root_;
  std::ostringstream out_;
};

// `run` is called once for each file system, so it should act through the Trace alone and keep
// nothing between calls.
struct Steps {
  const char* name;
  std::function<void(Trace&)> run;
};

class BothFileSystemsTest : public ::testing::TestWithParam<Steps> {};

TEST_P(BothFileSystemsTest, AnswerAlike) {
  testing::ScratchDir dir;
  Trace on_disk(SystemFileSystem(), dir.path());
  MemoryFileSystem memory;
  // The disk's root already exists, so the memory needs its own under the same path before the
  // steps can start alike.
  memory.AddFolder(dir.path());
  Trace in_memory(memory, dir.path());
  GetParam().run(on_disk);
  GetParam().run(in_memory);
  // One comparison covers the whole run, and a difference shows the line of the step where the
  // answers part.
  EXPECT_EQ(in_memory.text(), on_disk.text());
  // Trace lets go of each file before its method returns, so a count above zero means that an open
  // or its release was miscounted.
  EXPECT_EQ(memory.open_files(), 0);
}

const Steps kSteps[] = {
    {"ReadingWhatIsNotThere",
     [](Trace& t) {
       t.Status("missing");
       t.Read("missing");
       // The root is a folder, so this asks how each answers an attempt to read one as a file.
       t.Read("");
       t.Writable("missing");
     }},
    {"WritingAndReadingBack",
     [](Trace& t) {
       t.Write("a", WriteMode::kTruncate, "one");
       t.Write("a", WriteMode::kAppend, "two");
       t.Read("a");
       t.Status("a");
       // The file exists by now, so this compares the refusals, and the steps after it go on with
       // the same file.
       t.Write("a", WriteMode::kCreateNew, "x");
       // Shorter than the "onetwo" already there: if the old content were not dropped, the read
       // would give "newtwo".
       t.Write("a", WriteMode::kTruncate, "new");
       t.Read("a");
       t.Writable("a");
     }},
    {"WritingWhereNoFolderIs",
     [](Trace& t) {
       t.Write("no/a", WriteMode::kTruncate, "x");
       t.Write("", WriteMode::kTruncate, "x");
       t.MakeFolder("no/deeper");
     }},
    {"FoldersAndTheirEntries",
     [](Trace& t) {
       t.MakeFolder("sub");
       // Asks for a folder that exists, right after the call that made it.
       t.MakeFolder("sub");
       t.Write("sub/m.level", WriteMode::kTruncate, "x");
       t.MakeFolder("sub/inner");
       t.List("");
       t.List("sub");
       // Lists a file as if it were a folder, which is a different case from the missing name
       // below.
       t.List("sub/m.level");
       t.List("missing");
       t.Status("sub");
       t.Read("sub");
     }},
    {"ListingAmongFoldersOfLikeNames",
     [](Trace& t) {
       // Names that sort between "sub" and what lies below it, as text.
       for (const char* folder : {"sub", "sub-2", "sub 3", "sub!", "sub/inner", "sua"}) {
         t.MakeFolder(folder);
       }
       for (const char* file : {"sub/a", "sub/z", "sub-2/b", "sub 3/c", "sub!/d", "sub/inner/e",
                                "sua/f", "sub.level", "subway"}) {
         t.Write(file, WriteMode::kTruncate, file);
       }
       t.List("");
       t.List("sub");
       t.List("sub/inner");
       t.List("sub-2");
       t.Remove("sub/inner");
       t.Remove("sub/inner/e");
       t.Remove("sub/inner");
       t.List("sub");
     }},
    {"ReplacingAndRemoving",
     [](Trace& t) {
       t.Write("new", WriteMode::kTruncate, "new");
       t.Write("old", WriteMode::kTruncate, "old");
       t.Replace("new", "old");
       t.Read("old");
       t.Status("new");
       t.Replace("missing", "old");
       t.MakeFolder("full");
       t.Write("full/f", WriteMode::kTruncate, "f");
       // Tried first with a file inside, then again once that file is removed, so the same call is
       // compared for a full and an empty folder.
       t.Remove("full");
       t.Remove("full/f");
       t.Remove("full");
       t.Remove("missing");
       t.Status("full");
     }},
    {"ResizingAndComparing",
     [](Trace& t) {
       t.Write("a", WriteMode::kTruncate, "abcdef");
       // Cuts six characters to two, and the read that follows shows which end was kept.
       t.Resize("a", 2);
       t.Read("a");
       t.Resize("missing", 2);
       t.Same("a", "a");
       // Another spelling of the same path, which must be resolved and not compared as text.
       t.Same("a", "./a");
       t.Same("a", "missing");
       // The names are equal but no file stands behind them, so comparing paths alone could give a
       // different answer from the disk.
       t.Same("missing", "missing");
     }},
};

// The names become parts of test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Steps, BothFileSystemsTest, ::testing::ValuesIn(kSteps),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(MemoryFileSystemTest, CountsTheFilesLeftOpen) {
  MemoryFileSystem files;
  files.Add("map/a", "text");
  std::error_code ec;
  auto reading = files.OpenForReading("map/a", ec);
  // Opening with kTruncate creates the file even though nothing is written to it, which is why its
  // contents are "" at the end.
  auto writing = files.OpenForWriting("map/b", WriteMode::kTruncate, ec);
  EXPECT_EQ(files.open_files(), 2);
  // Neither file has been closed by a call, so destroying the object has to lower the count by
  // itself.
  reading.reset();
  writing.reset();
  EXPECT_EQ(files.open_files(), 0);
  EXPECT_EQ(files.Contents("map/./b"), "");
}

// An external file as the page lists one: its bytes, each read asked of
// it, and a read that fails from `fail_from` on.
class RecordedFile : public ExternalFile {
 public:
  explicit RecordedFile(std::string text) : text_(std::move(text)) {}
  [[nodiscard]] std::uintmax_t Size() const override { return text_.size(); }
  std::size_t Read(std::uintmax_t offset, std::span<char> into, std::error_code& ec) override {
    reads.push_back(offset);
    if (fail_from && offset >= *fail_from) {
      ec = std::make_error_code(std::errc::io_error);
      return 0;
    }
    const std::size_t got = std::min(into.size(), text_.size() - static_cast<std::size_t>(offset));
    std::copy_n(text_.data() + offset, got, into.data());
    return got;
  }

  std::vector<std::uintmax_t> reads;
  std::optional<std::uintmax_t> fail_from;

 private:
  std::string text_;
};

// Reads `path` in pieces of `piece` bytes: the pieces, then the error, if any.
std::vector<std::string> ReadInPieces(FileSystem& files, const fs::path& path, std::size_t piece,
                                      std::error_code& ec) {
  std::vector<std::string> pieces;
  auto file = files.OpenForReading(path, ec);
  if (!file) return pieces;
  std::string buffer(piece, '\0');
  while (const std::size_t got = file->Read(buffer.data(), buffer.size(), ec)) {
    pieces.push_back(buffer.substr(0, got));
  }
  return pieces;
}

TEST(MemoryFileSystemTest, ExternalFilesAreListedUnreadAndReadOnlyAsTheyAreRead) {
  MemoryFileSystem files;
  auto level = std::make_shared<RecordedFile>("abcdefgh");
  auto other = std::make_shared<RecordedFile>("never read");
  files.AddExternal("maps/Duel/Duel.level", level);
  files.AddExternal("maps/Duel/Description.txt", other);
  std::error_code ec;
  const FileStatus status = files.Status("maps/Duel/Duel.level", ec);
  EXPECT_EQ(status.type, FileType::kRegular);
  EXPECT_EQ(status.size, 8U);
  EXPECT_EQ(files.List("maps/Duel", ec).size(), 2U);
  EXPECT_EQ(files.Status("maps", ec).type, FileType::kFolder);
  EXPECT_TRUE(level->reads.empty()) << "listed, not read";

  EXPECT_EQ(ReadInPieces(files, "maps/./Duel/Duel.level", 3, ec),
            (std::vector<std::string>{"abc", "def", "gh"}));
  EXPECT_FALSE(ec);
  EXPECT_EQ(level->reads, (std::vector<std::uintmax_t>{0, 3, 6, 8}));
  // Read again from its start, each time it is read.
  EXPECT_EQ(files.Contents("maps/Duel/Duel.level"), "abcdefgh");
  EXPECT_EQ(level->reads.at(4), 0U);
  EXPECT_TRUE(other->reads.empty());
  EXPECT_EQ(files.open_files(), 0);
}

TEST(MemoryFileSystemTest, AnExternalFileIsNeverWritten) {
  MemoryFileSystem files;
  files.AddExternal("map/a", std::make_shared<RecordedFile>("abc"));
  std::error_code ec;
  for (const WriteMode mode : {WriteMode::kTruncate, WriteMode::kAppend}) {
    ec.clear();
    EXPECT_EQ(files.OpenForWriting("map/a", mode, ec), nullptr);
    EXPECT_EQ(ec, FileErrc::kReadOnly);
  }
  ec.clear();
  EXPECT_EQ(files.OpenForWriting("map/a", WriteMode::kCreateNew, ec), nullptr);
  EXPECT_EQ(ec, std::errc::file_exists);
  ec.clear();
  files.Resize("map/a", 1, ec);
  EXPECT_EQ(ec, FileErrc::kReadOnly);
  EXPECT_EQ(files.CheckWritable("map/a"), FileErrc::kReadOnly);
  EXPECT_EQ(files.Contents("map/a"), "abc");

  // Moved and removed as any file is.
  ec.clear();
  files.Replace("map/a", "map/b", ec);
  EXPECT_FALSE(ec);
  EXPECT_EQ(files.Contents("map/b"), "abc");
  files.Remove("map/b", ec);
  EXPECT_EQ(files.Status("map/b", ec).type, FileType::kNone);
}

TEST(MemoryFileSystemTest, AFailedReadOfAnExternalFileIsAnErrorNotItsEnd) {
  MemoryFileSystem files;
  auto file = std::make_shared<RecordedFile>("abcdefgh");
  file->fail_from = 4;
  files.AddExternal("map/a", file);
  std::error_code ec;
  EXPECT_EQ(ReadInPieces(files, "map/a", 4, ec), std::vector<std::string>{"abcd"});
  EXPECT_EQ(ec, std::errc::io_error);
  EXPECT_EQ(files.Contents("map/a"), std::nullopt);
  EXPECT_EQ(files.open_files(), 0);
}

}  // namespace
}  // namespace quarvel::platform
