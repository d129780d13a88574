// The file system in memory answers each primitive as the system's does,
// so that what the tests run over it holds on the disk.
#include "platform/memory_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

}  // namespace
}  // namespace quarvel::platform
