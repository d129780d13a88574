#include <gtest/gtest.h>

#include <sstream>

#include "cli/converter.h"
#include "conversion/conversion_error.h"
#include "tests/test_support.h"

namespace quarvel::cli {
namespace {

using testing::CrLf;
using testing::ScratchDir;
using testing::WriteFile;

TEST(Warnings, AMothershipAtTheOriginStartsItsPlayerThereWithoutAWord) {
  ScratchDir map;
  WriteFile(
      map / "map.level",
      CrLf({"MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?",
            "MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0", "smUniverseSizeY 1"}));
  // The three zeros after the first field are the position, and they return as {0, 0, 0} in
  // StartPos0.
  WriteFile(map / "m0.missphere", CrLf({"Ships,0,0,0,0,R1,Mothership,1"}));
  // An empty resource file is valid and gives the three zero counts below.
  WriteFile(map / "res.missphere", "");
  ScratchDir out;
  Options options;
  options.background = "black";
  options.music = "amb_01";
  options.paths = {map / "map.level", out / "x.level"};
  std::ostringstream stdout_text;
  std::ostringstream stderr_text;
  EXPECT_EQ(RunConverter(platform::SystemFileSystem(), options, stdout_text, stderr_text, false),
            kExitOk);
  EXPECT_EQ(stdout_text.str(),
            "1 Starting points found\n0 Asteroids found\n0 Dust clouds found\n0 Nebulas found\n");
  EXPECT_EQ(stderr_text.str(), "");
  EXPECT_NE(quarvel::testing::ReadFile(out / "x.level").find("addPoint(\"StartPos0\", {0, 0, 0}"),
            std::string::npos);
}

// The game's map list gives "Trio3" three players (scenpick.c): the one
// without a sphere is left out of the script, and the run says so, naming
// it, on standard error.
TEST(Warnings, APlayerWithoutASphereIsNamedAndLeftOut) {
  ScratchDir map;
  WriteFile(
      map / "Trio3.level",
      CrLf({"MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?",
            "MissionSphere    1,R1,Mothership,0,0,0,30000,0,m1.missphere,0",
            "MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0", "smUniverseSizeY 1"}));
  WriteFile(map / "m0.missphere", CrLf({"Ships,100,0,0,0,R1,Mothership,1"}));
  WriteFile(map / "m1.missphere", CrLf({"Ships,200,0,0,0,R1,Mothership,1"}));
  WriteFile(map / "res.missphere", "");
  ScratchDir out;
  Options options;
  options.background = "black";
  options.music = "amb_01";
  options.paths = {map / "Trio3.level", out / "x.level"};
  std::ostringstream stdout_text;
  std::ostringstream stderr_text;
  EXPECT_EQ(RunConverter(platform::SystemFileSystem(), options, stdout_text, stderr_text, false),
            kExitOk);
  EXPECT_EQ(stdout_text.str(),
            "2 Starting points found\n0 Asteroids found\n0 Dust clouds found\n0 Nebulas found\n");
  EXPECT_EQ(stderr_text.str(), "quarvel-convert: warning: " + (map / "Trio3.level").string() +
                                   ": player 2 has no mission sphere and is left out\n");
  const std::string script = quarvel::testing::ReadFile(out / "x.level");
  EXPECT_NE(script.find("maxPlayers = 2\r\n"), std::string::npos);
  EXPECT_NE(script.find("addPoint(\"StartPos0\", {61.54, 0, 0}"), std::string::npos);
  EXPECT_NE(script.find("addPoint(\"StartPos1\", {123.08, 0, 0}"), std::string::npos);
}

}  // namespace
}  // namespace quarvel::cli
