// Records read as the game's own script reader reads them.
#include "conversion/game_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarvel {
namespace {

struct RecordCase {
  std::string line;
  std::vector<std::string> fields;  // empty: not a record of the key
  bool is_record = true;
};

class GameRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(GameRecordTest, ReadsTheWordsTheGameReads) {
  const std::filesystem::path file = "m.missphere";
  std::string scratch;
  Fields fields;
  const bool read =
      ReadGameRecord(GetParam().line, "Ships", "nnnnwwnw", {file, 1}, scratch, fields);
  ASSERT_EQ(read, GetParam().is_record);
  if (!read) return;
  EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()), GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GameRecordTest,
    ::testing::Values(
        // The editor's form: a comma after the key's blanks.
        RecordCase{
            "Ships     ,1.5,2,3,90,R1,Mothership,1,NULL_FORMATION|?|?,0,?",
            {"1.5", "2", "3", "90", "R1", "Mothership", "1", "NULL_FORMATION|0|0", "0", "0"}},
        // Blanks and tabs in place of commas, and padded fields.
        RecordCase{"Ships        100.0   3000.0\t0.0   90.0   R1   ResourceController      1",
                   {"100.0", "3000.0", "0.0", "90.0", "R1", "ResourceController", "1"}},
        RecordCase{"\tShips\t1 ,2 , 3,4,R1, Mothership  ",
                   {"1", "2", "3", "4", "R1", "Mothership"}},
        // The key ends at a comma or "=" too.
        RecordCase{"Ships,1,2", {"1", "2"}}, RecordCase{"Ships=1,2", {"1", "2"}},
        // "?" is 0; comments are not read.
        RecordCase{"Ships ?,?,5 ; 6,7", {"0", "0", "5"}}, RecordCase{"Ships 1,2 // 3", {"1", "2"}},
        // Two numbers written together where the game reads two numbers.
        RecordCase{"Ships 10000.0-10000.0,5", {"10000.0", "-10000.0", "5"}},
        RecordCase{"Ships 1,2,100000.-90", {"1", "2", "100000.", "-90"}},
        // ... but not where the second would be a word, nor what is no number.
        RecordCase{"Ships 1,2,3,4.5-6,R1", {"1", "2", "3", "4.5-6", "R1"}},
        RecordCase{"Ships 12a,3", {"12a", "3"}}, RecordCase{"Ships", {}},
        RecordCase{"ShipsX 1,2", {}, false}, RecordCase{"ships 1,2", {}, false},
        RecordCase{"[Ships 1,2]", {}, false}, RecordCase{"; Ships 1,2", {}, false},
        RecordCase{"", {}, false}));

// A split is undone only when it puts a number where a word belongs from
// its own place on: a "?" race before it, read as 0, is where it was
// written (scriptSetMissionSphereCB reads such a line whole).
TEST(GameRecordSplit, IsJudgedFromTheWordSplitOn) {
  const std::filesystem::path file = "map.level";
  std::string scratch;
  Fields fields;
  ASSERT_TRUE(ReadGameRecord("MissionSphere -1,?,ResourceSphere,0.0,5.0-3.0,30000.0,0.0,r,?",
                             "MissionSphere", "nwwnnnnnwn", {file, 1}, scratch, fields));
  EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()),
            (std::vector<std::string>{"-1", "0", "ResourceSphere", "0.0", "5.0", "-3.0", "30000.0",
                                      "0.0", "r", "0"}));
  // A split that makes the race a number is the game's misreading: whole.
  ASSERT_TRUE(ReadGameRecord("Ships 1,2,3,4-72.0,R1,Mothership", "Ships", "nnnnwwnw", {file, 1},
                             scratch, fields));
  EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()),
            (std::vector<std::string>{"1", "2", "3", "4-72.0", "R1", "Mothership"}));
}

// scriptSetShipsCB drops a "?" that opens the value before it turns the
// others into 0.
TEST(GameRecordLeadingUnknown, IsDroppedWhereTheReaderDropsIt) {
  const std::filesystem::path file = "m.missphere";
  std::string scratch;
  Fields fields;
  ASSERT_TRUE(ReadGameRecord("Ships ?,1,?", "Ships", "nnn", {file, 1}, scratch, fields,
                             LeadingUnknown::kDropped));
  EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()),
            (std::vector<std::string>{"1", "0"}));
  ASSERT_TRUE(ReadGameRecord("Ships ?,1,?", "Ships", "nnn", {file, 1}, scratch, fields));
  EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()),
            (std::vector<std::string>{"0", "1", "0"}));
}

TEST(GameRecordNumbers, AreWhatTheGamesScanfReads) {
  for (const char* word : {"1", "-2.5", "+.5", "100000.-90", "10000.0-10000.0", "5."}) {
    EXPECT_TRUE(IsGameNumbers(word)) << word;
    EXPECT_TRUE(StartsWithGameNumber(word)) << word;
  }
  for (const char* word : {"-135.RACE_SECT", "12a", "0.-60x"}) {
    EXPECT_FALSE(IsGameNumbers(word)) << word;
    EXPECT_TRUE(StartsWithGameNumber(word)) << word;
  }
  for (const char* word : {"", "R1", "-", ".", "+x", "Mothership", "?"}) {
    EXPECT_FALSE(IsGameNumbers(word)) << word;
    EXPECT_FALSE(StartsWithGameNumber(word)) << word;
  }
}

TEST(GameRecordValue, IsTheTextAfterTheKeyWithoutBlanksOrTabs) {
  EXPECT_EQ(GameValue("smUniverseSizeX\t284000", "smUniverseSizeX"), "284000");
  EXPECT_EQ(GameValue("  smZoomMax   5000  \t", "smZoomMax"), "5000");
  EXPECT_EQ(GameValue("smZoomMax 5000 ; far", "smZoomMax"), "5000");
  EXPECT_EQ(GameValue("smZoomMax=5000", "smZoomMax"), "5000");
  EXPECT_EQ(GameValue("smZoomMax", "smZoomMax"), std::nullopt);
  EXPECT_EQ(GameValue("smZoomMax    ", "smZoomMax"), std::nullopt);
  EXPECT_EQ(GameValue("smZoomMaxABC", "smZoomMax"), std::nullopt);
  EXPECT_EQ(GameValue("smZoomMin 5", "smZoomMax"), std::nullopt);
}

TEST(GameRecordSameName, IgnoresAsciiCaseOnly) {
  EXPECT_TRUE(SameName("DustCloud", "dustcloud"));
  EXPECT_TRUE(SameName("sMOTHERSHIP", "sMothership"));
  EXPECT_FALSE(SameName("Mothership", " Mothership"));
  EXPECT_FALSE(SameName("Nebula", "Nebulae"));
}

}  // namespace
}  // namespace quarvel
