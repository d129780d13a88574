// The run's plan, worked out over a file system in memory: which maps,
// which results, and which jobs are refused before any map is read.
#include "cli/map_jobs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory_file_system.h"

namespace quarvel::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLevel = "MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0\r\n";

class MapJobsTest : public ::testing::Test {
 protected:
  // An absolute place that the memory holds and the disk need not.
  fs::path At(const std::string& name) const { return (root_ / name).make_preferred(); }

  std::vector<MapJob> Plan(const Options& options) {
    notes_.clear();
    return PlanJobs(files_, options, notes_);
  }
  static std::string Failure(const MapJob& job) {
    return job.failure ? job.failure->reason : "none";
  }

  platform::MemoryFileSystem files_;
  Notes notes_;
  const fs::path root_ = Absolute("memory-maps");
};

TEST_F(MapJobsTest, AFolderGivesItsLevelFilesInOrderWithTheirResults) {
  files_.Add(At("maps/b/second.LEVEL"), kLevel);
  files_.Add(At("maps/a/first.level"), kLevel);
  files_.Add(At("maps/a/readme.txt"), "not a map");
  files_.Add(At("one.level"), kLevel);
  Options options;
  options.into = At("out");
  options.paths = {At("maps"), At("one.level")};
  const std::vector<MapJob> jobs = Plan(options);
  ASSERT_EQ(jobs.size(), 3u);
  EXPECT_EQ(jobs[0].level, At("maps/a/first.level"));
  EXPECT_EQ(jobs[0].output, At("out/a/first.level"));
  EXPECT_EQ(jobs[1].output, At("out/b/second.LEVEL"));
  EXPECT_EQ(jobs[2].output, At("out/one.level"));
  EXPECT_EQ(jobs[2].input, 1u);
  for (const MapJob& job : jobs) EXPECT_EQ(Failure(job), "none");
  EXPECT_TRUE(notes_.empty());
}

TEST_F(MapJobsTest, WhatIsNotThereIsAFailedJobOfItsOwn) {
  files_.AddFolder(At("empty"));
  Options options;
  options.into = At("out");
  options.paths = {At("empty"), At("missing.level")};
  const std::vector<MapJob> jobs = Plan(options);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(Failure(jobs[0]), "no level file in this folder");
  EXPECT_EQ(Failure(jobs[1]), "no such level file or folder");
}

TEST_F(MapJobsTest, TwoMapsOfOneNameCannotShareAResult) {
  files_.Add(At("one/x.level"), kLevel);
  files_.Add(At("two/x.level"), kLevel);
  Options options;
  options.into = At("out");
  options.paths = {At("one/x.level"), At("two/x.level")};
  const std::vector<MapJob> jobs = Plan(options);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(Failure(jobs[0]), "none");
  EXPECT_EQ(Failure(jobs[1]), "the result would overwrite the result of an earlier map: " +
                                  PathText(At("out/x.level")));
}

TEST_F(MapJobsTest, AResultOntoAnInputIsRefused) {
  files_.Add(At("maps/x.level"), kLevel);
  files_.Add(At("maps/sub/x.level"), kLevel);
  Options options;
  options.into = At("maps");
  options.paths = {At("maps/sub")};
  const std::vector<MapJob> jobs = Plan(options);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].output, At("maps/x.level"));
  EXPECT_EQ(Failure(jobs[0]), "none");  // an earlier result there is replaced

  options.paths = {At("maps/sub"), At("maps/x.level")};
  const std::vector<MapJob> both = Plan(options);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(Failure(both[0]), "the result would overwrite a level file being converted: " +
                                  PathText(At("maps/x.level")));
}

TEST_F(MapJobsTest, ADestinationOrPreviewThatIsAFolderIsRefused) {
  files_.Add(At("x.level"), kLevel);
  files_.AddFolder(At("out"));
  Options options;
  options.paths = {At("x.level"), At("out")};
  EXPECT_EQ(Failure(Plan(options).at(0)), "the destination names a folder, not a file");

  options.paths = {At("x.level"), At("x2.level")};
  options.preview = At("out");
  EXPECT_EQ(Failure(Plan(options).at(0)), "the preview names a folder, not a file");

  options.preview = At("x.level");
  EXPECT_EQ(Failure(Plan(options).at(0)),
            "the preview would overwrite a level file or a result: " + PathText(At("x.level")));
}

TEST_F(MapJobsTest, APackNamesEachScriptAfterItsTitle) {
  const std::string titled = std::string("[Rings (2)]\r\n") + kLevel;
  files_.Add(At("maps/a.level"), titled);
  files_.Add(At("maps/b.level"), titled);
  files_.Add(At("maps/c.level"), kLevel);
  Options options;
  options.remastered = true;
  options.pack = "mine";
  options.previews = true;
  options.into = At("pack");
  options.paths = {At("maps")};
  const std::vector<MapJob> jobs = Plan(options);
  ASSERT_EQ(jobs.size(), 3u);
  const fs::path scripts = At("pack") / "LevelData" / "Multiplayer" / "mine";
  EXPECT_EQ(jobs[0].output, scripts / "1p_Rings__2_.level");
  EXPECT_EQ(jobs[1].output, scripts / "1p_Rings__2__2.level");
  EXPECT_EQ(jobs[2].output, scripts / "1p_c.level");
  EXPECT_EQ(jobs[2].preview, scripts / "1p_c.svg");
  for (const MapJob& job : jobs) EXPECT_EQ(Failure(job), "none");
}

// The repeat is refused before names are given, so the maps after it are
// named as in a run without it.
TEST_F(MapJobsTest, APackRefusesALevelFileNamedTwice) {
  const std::string titled = std::string("[Rings]\r\n") + kLevel;
  files_.Add(At("maps/a.level"), titled);
  files_.Add(At("maps/b.level"), titled);
  Options options;
  options.remastered = true;
  options.pack = "mine";
  options.into = At("pack");
  options.paths = {At("maps/a.level"), At("maps"), At("maps/./b.level")};
  const std::vector<MapJob> jobs = Plan(options);
  ASSERT_EQ(jobs.size(), 4u);
  const fs::path scripts = At("pack") / "LevelData" / "Multiplayer" / "mine";
  EXPECT_EQ(jobs[0].output, scripts / "1p_Rings.level");
  EXPECT_EQ(Failure(jobs[1]),
            "the level file was named already in this run: " + PathText(At("maps/a.level")));
  EXPECT_EQ(jobs[2].output, scripts / "1p_Rings_2.level");
  EXPECT_EQ(Failure(jobs[3]),
            "the level file was named already in this run: " + PathText(At("maps/b.level")));
  EXPECT_FALSE(RefusePackList(files_, options, jobs).has_value());
}

TEST_F(MapJobsTest, APacksListIsRefusedWhereAResultWouldBe) {
  files_.Add(At("x.level"), kLevel);
  Options options;
  options.remastered = true;
  options.pack = "mine";
  options.paths = {At("x.level"), At("pack")};
  const fs::path list = At("pack") / "LevelData" / "Multiplayer" / "mine.levels";
  options.preview = list;
  EXPECT_EQ(Failure(Plan(options).at(0)),
            "the preview would overwrite the pack's list: " + PathText(list));

  options.preview.reset();
  files_.AddFolder(list);
  const auto folder = RefusePackList(files_, options, Plan(options));
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(folder->file, list);
  EXPECT_EQ(folder->reason, "the pack's list names a folder, not a file");

  std::error_code ec;
  files_.Remove(list, ec);
  files_.Add(list, kLevel);
  options.paths = {list, At("pack")};
  const auto level = RefusePackList(files_, options, Plan(options));
  ASSERT_TRUE(level.has_value());
  EXPECT_EQ(level->reason, "the pack's list would overwrite a level file being converted");
}

}  // namespace
}  // namespace quarvel::cli
