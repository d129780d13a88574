// A map's .dist files: found as every file the map names is found, each
// read once, and the same for every line and every thread.
#include "conversion/dist_library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/memory_file_system.h"

namespace quarvel {
namespace {

const std::filesystem::path kSphere = "map/res.missphere";

// Counts the files opened for reading.
class CountingFileSystem : public platform::FileSystemWrapper {
 public:
  explicit CountingFileSystem(platform::FileSystem& files) : FileSystemWrapper(files) {}
  std::unique_ptr<platform::InputFile> OpenForReading(const std::filesystem::path& path,
                                                      std::error_code& ec) override {
    ++opened;
    return FileSystemWrapper::OpenForReading(path, ec);
  }
  std::atomic<int> opened = 0;
};

struct Library {
  platform::MemoryFileSystem memory;
  CountingFileSystem files{memory};
  PassFiles pass{files, {"output.tmp"}};
  DistLibrary dists{pass, "map"};
};

std::string FailureOf(DistLibrary& dists, std::string_view name, int line) {
  try {
    static_cast<void>(dists.Get(name, {kSphere, line}));
  } catch (const ConversionFailure& failure) {
    return failure.error().Message();
  }
  return "none";
}

TEST(DistLibrary, FindsTheFileInAnyLetterCaseAndReadsItOnce) {
  Library library;
  library.memory.Add("map/Asteroid.dist", "Asteroid0 3\r\nAsteroid1 4\r\n");
  library.memory.Add("map/sub/Dust.dist", "DustCloud2 5\n");
  const DistFile& file = library.dists.Get("asteroid.DIST", {kSphere, 4});
  EXPECT_EQ(file.weights[1], (DistWeights{4, 4}));
  EXPECT_EQ(&library.dists.Get("asteroid.DIST", {kSphere, 9}), &file);
  EXPECT_EQ(library.dists.Get("SUB\\dust.dist", {kSphere, 5}).weights[7], (DistWeights{5, 5}));
  EXPECT_EQ(library.files.opened, 2);
  EXPECT_EQ(library.dists.Paths(),
            (std::vector<std::filesystem::path>{"map/Asteroid.dist", "map/sub/Dust.dist"}));
}

// The game stops where it cannot open the file: each line that names it
// fails at its own line, whichever asked first; a file that cannot be
// read fails naming it.
TEST(DistLibrary, FailsAtEachLineThatNamesAMissingFile) {
  Library library;
  library.memory.AddFolder("map/folder.dist");
  library.memory.Add("map/a.dist", "");
  library.memory.Add("map/A.DIST", "");
  library.memory.Add("map/long.dist", std::string(kMaxLineLength + 1, 'x'));
  library.memory.Add("outside.dist", "Asteroid0 1\n");
  DistLibrary& dists = library.dists;
  EXPECT_EQ(FailureOf(dists, "oddity.dist", 9),
            "res.missphere:9: distribution file not found: oddity.dist");
  EXPECT_EQ(FailureOf(dists, "oddity.dist", 3),
            "res.missphere:3: distribution file not found: oddity.dist");
  EXPECT_EQ(FailureOf(dists, "..\\outside.dist", 4),
            "res.missphere:4: distribution file name leaves the map's folder: "
            "..\\outside.dist");
  EXPECT_EQ(FailureOf(dists, "a.Dist", 5),
            "res.missphere:5: distribution file name \"a.Dist\" matches both \"A.DIST\" and "
            "\"a.dist\", which differ only in letter case");
  EXPECT_EQ(FailureOf(dists, "folder.dist", 6), "folder.dist: not a regular file");
  EXPECT_EQ(FailureOf(dists, "long.dist", 7), "long.dist:1: line too long (more than 65536 bytes)");
  EXPECT_EQ(dists.Paths(), std::vector<std::filesystem::path>{});
}

// Asked by many threads at once, as the workers of the resource pass ask.
TEST(DistLibrary, GivesEveryThreadTheSameFile) {
  Library library;
  library.memory.Add("map/a.dist", "Asteroid0 3\n");
  std::vector<std::thread> threads;
  threads.reserve(8);
  std::atomic<int> same = 0;
  for (int k = 0; k < 8; ++k) {
    threads.emplace_back([&] {
      for (int round = 0; round < 1000; ++round) {
        if (library.dists.Get("a.dist", {kSphere, 1}).weights[0][0] == 3) ++same;
        static_cast<void>(FailureOf(library.dists, "b.dist", 2));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(same, 8000);
  EXPECT_EQ(library.files.opened, 1);
}

}  // namespace
}  // namespace quarvel
