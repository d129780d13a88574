#include "conversion/map_files.h"

#include <gtest/gtest.h>

#include "platform/memory_file_system.h"
#include "tests/test_support.h"

#ifdef _WIN32
#include "platform/windows_api.h"
#endif

namespace quarvel {
namespace {

using testing::ScratchDir;
using testing::WriteFile;

// The regular file that a level file's `name` names, as the passes open it.
std::optional<std::filesystem::path> FindMapFile(const std::filesystem::path& folder,
                                                 std::string_view name) {
  MapFileLookup lookup = LookUpMapFile(platform::SystemFileSystem(), folder, name);
  std::error_code ec;
  if (lookup.result != MapFileLookup::Result::kFound ||
      !std::filesystem::is_regular_file(lookup.path, ec)) {
    return std::nullopt;
  }
  return lookup.path;
}

TEST(MapFilesDirectoryOf, IsTheFolderOfTheLevelFile) {
  using std::filesystem::path;
  EXPECT_EQ(MapDirectoryOf(path("/home/u/maps/duel.level")), path("/home/u/maps"));
  EXPECT_EQ(MapDirectoryOf(path(u8"/home/José/Карта/Dueł.level")), path(u8"/home/José/Карта"));
#ifdef _WIN32
  EXPECT_EQ(MapDirectoryOf(path("C:\\Maps\\Duel\\duel.level")), path("C:\\Maps\\Duel"));
#endif
  EXPECT_EQ(MapDirectoryOf(path("duel.level")), std::nullopt);
  EXPECT_EQ(MapDirectoryOf(path("")), std::nullopt);
}

TEST(MapFilesFind, FindsExactNamesAndBackslashFolders) {
  ScratchDir dir;
  WriteFile(dir / "Mothership_0.missphere", "");
  WriteFile(dir / "players" / "north.missphere", "");
  const std::filesystem::path& folder = dir.path();
  EXPECT_EQ(FindMapFile(folder, "Mothership_0.missphere"), dir / "Mothership_0.missphere");
  EXPECT_EQ(FindMapFile(folder, "players\\north.missphere"),
            dir.path() / "players" / "north.missphere");
}

TEST(MapFilesFind, FallsBackToAnotherCase) {
  ScratchDir dir;
  WriteFile(dir / "players" / "North.MISSPHERE", "");
  const std::filesystem::path& folder = dir.path();
  const auto found = FindMapFile(folder, "PLAYERS\\north.missphere");
#ifdef _WIN32
  // Names that differ in case name one file there: the same file is found.
  ASSERT_TRUE(found);
  EXPECT_TRUE(std::filesystem::equivalent(*found, dir.path() / "players" / "North.MISSPHERE"));
#else
  EXPECT_EQ(found, dir.path() / "players" / "North.MISSPHERE");
#endif
}

// A map written on Windows names its files in the system's code page.
TEST(MapFilesFind, NamesBeyondAsciiAsTheMapWritesThem) {
  ScratchDir dir;
#ifdef _WIN32
  if (::GetACP() != 1252) GTEST_SKIP() << "the name below is written in code page 1252";
  // 0x9E is ž there, not a control character as in Latin-1.
  const std::string in_map =
      "Ko\x9E"
      "a\\Mothership_0.missphere";
#else
  const std::string in_map =
      "Ko\xC5\xBE"
      "a\\Mothership_0.missphere";  // the bytes as they are
#endif
  const std::filesystem::path file =
      dir.path() / std::filesystem::path(u8"Ko\u017ea") / "Mothership_0.missphere";
  WriteFile(file, "");
  EXPECT_EQ(FindMapFile(dir.path(), in_map), file);
}

TEST(MapFilesFind, FoldersAndMissingFilesAreNotFound) {
  ScratchDir dir;
  WriteFile(dir / "players" / "north.missphere", "");
  const std::filesystem::path& folder = dir.path();
  EXPECT_EQ(FindMapFile(folder, "players"), std::nullopt);
  EXPECT_EQ(FindMapFile(folder, ""), std::nullopt);
  EXPECT_EQ(FindMapFile(folder, "south.missphere"), std::nullopt);
  EXPECT_EQ(FindMapFile(std::filesystem::path(), "north.missphere"), std::nullopt);
}

// The one look-up, over the files in memory that the stage tests use: the
// same answers as on a POSIX disk.
TEST(MapFilesFind, InMemoryAsOnTheDisk) {
  platform::MemoryFileSystem files;
  files.Add("map/Players/North.MISSPHERE", "");
  files.Add("map/twice/a.missphere", "");
  files.Add("map/twice/A.missphere", "");
  const auto look_up = [&](std::string_view name) { return LookUpMapFile(files, "map", name); };
  using Result = MapFileLookup::Result;
  EXPECT_EQ(look_up("players\\north.missphere").path, "map/Players/North.MISSPHERE");
  EXPECT_EQ(look_up("Players/./North.MISSPHERE").result, Result::kFound);
  EXPECT_EQ(look_up("players\\..\\..\\x").result, Result::kOutside);
  EXPECT_EQ(look_up("south.missphere").result, Result::kMissing);
  const MapFileLookup twice = look_up("TWICE\\a.MISSPHERE");
  EXPECT_EQ(twice.result, Result::kAmbiguous);
  EXPECT_EQ(twice.path, "map/twice/A.missphere");
  EXPECT_EQ(twice.other, "map/twice/a.missphere");
  EXPECT_EQ(look_up("twice\\a.missphere").path, "map/twice/a.missphere");  // the exact name
}

}  // namespace
}  // namespace quarvel
