// A .dist file read as GetResourceDistribution reads it: parseLine for the
// names, scriptSetUword2CB for the two numbers of each.
#include "conversion/dist_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/memory_file_system.h"

namespace quarvel {
namespace {

DistFile ReadText(const std::string& text) {
  platform::MemoryFileSystem files;
  files.Add("a.dist", text);
  std::error_code ec;
  LineReader reader(files.OpenForReading("a.dist", ec), "a.dist");
  return ReadDistFile(reader);
}

// What one line gives its entry, Asteroid1, read after an Asteroid1 of 7.
struct ValueCase {
  const char* line;
  DistWeights weights;
};

class DistValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(DistValueTest, ReadsAsTheGameReadsIt) {
  const DistFile file = ReadText("Asteroid1 7\r\n" + std::string(GetParam().line) + "\r\n");
  EXPECT_EQ(file.weights[1], GetParam().weights) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DistValueTest,
    ::testing::Values(
        // The name ends at a blank, a tab or "="; the value after its blanks.
        ValueCase{"Asteroid1 5", {5, 5}}, ValueCase{"Asteroid1\t\t5", {5, 5}},
        ValueCase{"Asteroid1=5", {5, 5}}, ValueCase{"   Asteroid1      5   ", {5, 5}},
        // Two numbers, apart or with a comma; a second -1 or missing copies
        // the first.
        ValueCase{"Asteroid1 5 9", {5, 9}}, ValueCase{"Asteroid1 5,9", {5, 9}},
        ValueCase{"Asteroid1 5 -1", {5, 5}}, ValueCase{"Asteroid1 5 x", {5, 5}},
        ValueCase{"Asteroid1 5.7", {5, 5}}, ValueCase{"Asteroid1 +5", {5, 5}},
        // No number where one begins: 65535, the -1 the game started from.
        ValueCase{"Asteroid1", {65535, 65535}}, ValueCase{"Asteroid1 ", {65535, 65535}},
        ValueCase{"Asteroid1 = 5", {65535, 65535}}, ValueCase{"Asteroid1 lots", {65535, 65535}},
        ValueCase{"Asteroid1 -1", {65535, 65535}}, ValueCase{"Asteroid1 0 -1", {0, 0}},
        // "?" is 0; 16 bits are kept.
        ValueCase{"Asteroid1 ?", {0, 0}}, ValueCase{"Asteroid1 70000", {4464, 4464}},
        ValueCase{"Asteroid1 -2", {65534, 65534}}, ValueCase{"Asteroid1 65536 65537", {0, 1}},
        // Comments, anywhere; a comment right after the name leaves it empty.
        ValueCase{"Asteroid1 5 ; 9", {5, 5}}, ValueCase{"Asteroid1 5 // 9", {5, 5}},
        ValueCase{"Asteroid1;5", {65535, 65535}},
        // Lines that are not this entry's leave the one before.
        ValueCase{"asteroid1 5", {7, 7}}, ValueCase{"Asteroid1,5", {7, 7}},
        ValueCase{"[Asteroid1 5]", {7, 7}}, ValueCase{"; Asteroid1 5", {7, 7}},
        ValueCase{"", {7, 7}}, ValueCase{"Asteroid10 5", {7, 7}}));

TEST(DistFile, KeepsEachEntryOfEveryTypeAndNoOther) {
  const DistFile file = ReadText(
      "; Relative frequencies\n"
      "Asteroid0 1\nAsteroid4 5\nAsteroid5 99\nDustCloud0 6\nDustCloud3 9\nDustCloud4 99\n"
      "DustCluod1 99\nGasCloud1 11\nGascloud0 99\nNebula0 99\nAsteroid0 2\n");
  const DistWeights none = {0, 0};
  EXPECT_EQ(file.weights,
            (std::array<DistWeights, kDistEntries>{
                {{2, 2}, none, none, none, {5, 5}, {6, 6}, none, none, {9, 9}, none, {11, 11}}}));
  const auto asteroids = WeightsOf(file, VolumeType::kAsteroid);
  ASSERT_EQ(asteroids.size(), 5U);
  EXPECT_EQ(asteroids[4], (DistWeights{5, 5}));
  const auto dust = WeightsOf(file, VolumeType::kDustCloud);
  ASSERT_EQ(dust.size(), 4U);
  EXPECT_EQ(dust[3], (DistWeights{9, 9}));
  const auto gas = WeightsOf(file, VolumeType::kGasCloud);
  ASSERT_EQ(gas.size(), 2U);
  EXPECT_EQ(gas[1], (DistWeights{11, 11}));
}

}  // namespace
}  // namespace quarvel
