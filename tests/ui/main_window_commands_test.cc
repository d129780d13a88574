/*
 * Drives the main window's commands without a window: queued dialog answers play the user, and the
 * results are read from the recorded messages, the summary lines and the files on disk. Opening a
 * map fills the list and writes the converted script to a working file. Converting then completes
 * that script with the chosen background and music and saves it under the chosen name, so it
 * depends on the latest open having completed. The last two tests cover how the working file is
 * named and how it goes away with the commands object.
 */
#include "ui/main_window_commands.h"

#include <gtest/gtest.h>

#include "conversion/export_pass.h"
#include "tests/test_support.h"
#include "tests/ui/fake_dialogs.h"

namespace quarvel::ui {
namespace {

using testing::FakeDialogs;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

// The list is compared as a whole, so the order of the lines and their wording count too.
const std::vector<std::string> kDuelSummary = {"2 Starting points found", "5 Asteroids found",
                                               "2 Dust clouds found", "1 Nebulas found"};

// An example's level file carries the name of its folder: "Duel" gives examples/Duel/Duel.level. A
// fixture's is called map.level in each folder.
std::string Example(const std::string& name) {
  return (testing::SourceDir() / "examples" / name / (name + ".level")).string();
}

std::string Fixture(const std::string& name) {
  return (testing::SourceDir() / "tests" / "fixtures" / name / "map.level").string();
}

class CommandsTest : public ::testing::Test {
 protected:
  CommandsTest() : commands_(dialogs_, work_ / "output.tmp") {
    // This runs in the constructor body, so list_changes_ already holds its zero although it is
    // declared after commands_.
    commands_.set_list_changed([this] { ++list_changes_; });
    commands_.Form_Load();
  }

  // Queues the answer before the click, because the command asks for it while the click is still
  // running. A nullopt is a dialog the user cancelled.
  void Open(std::optional<std::string> path) {
    dialogs_.open_answers.push_back(std::move(path));
    commands_.Mnu_Open_Click();
  }
  void Convert(std::optional<std::string> path) {
    dialogs_.save_answers.push_back(std::move(path));
    commands_.Mnu_Convert_Click();
  }

  // The dialogs and the work folder must stay declared before commands_, which is built from both
  // and is destroyed before them.
  FakeDialogs dialogs_;
  ScratchDir work_;
  ScratchDir out_;
  MainWindowCommands commands_;
  int list_changes_ = 0;
};

TEST_F(CommandsTest, StartsWithTheDefaultChoices) {
  EXPECT_EQ(commands_.background(), "black");
  EXPECT_EQ(commands_.music(), "amb_01");
  EXPECT_TRUE(commands_.list_lines().empty());
}

TEST_F(CommandsTest, OpenThenConvertSavesTheScript) {
  Open(Example("Duel"));
  EXPECT_EQ(commands_.list_lines(), kDuelSummary);
  // Checks only that the callback ran, so the commands may refresh the list in one step or
  // several.
  EXPECT_GT(list_changes_, 0);
  commands_.set_background("planet");
  commands_.set_music("battle_01");
  Convert((out_ / "duel.level").string());
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"Map Saved"});
  EXPECT_EQ(dialogs_.filters_asked,
            (std::vector<std::string>{"Homeworld Map (*.level)", "Homeworld2 Map (*.level)"}));
  const std::string script = ReadFile(out_ / "duel.level");
  // Comparing the end of the script also proves that nothing follows the trailer. The choice
  // "battle_01" is written as a path inside its battle folder, and lines end in CR LF.
  EXPECT_TRUE(
      script.ends_with("  loadBackground (\"planet\")\r\n"
                       "  setDefaultMusic(\"Data:sound/music/battle/battle_01\")\r\n"
                       "  setSensorsManagerCameraDistances(6154, 92310)\r\n\r\nend\r\n"))
      << script;
}

// The second Convert runs with no new Open. If the trailer of the first stayed in the script,
// "black" would still be found ahead of "white".
TEST_F(CommandsTest, ASecondConvertReplacesTheTrailer) {
  Open(Example("Duel"));
  Convert((out_ / "a.level").string());
  commands_.set_background("white");
  commands_.set_music("bentus_arrival");
  Convert((out_ / "b.level").string());
  const std::string script = ReadFile(out_ / "b.level");
  EXPECT_EQ(script.find("loadBackground (\"black\")"), std::string::npos);
  // With "bentus_arrival" chosen, the script goes from loadBackground straight to the camera
  // distances, with no setDefaultMusic line between them.
  EXPECT_TRUE(
      script.ends_with("  loadBackground (\"white\")\r\n"
                       "  setSensorsManagerCameraDistances(6154, 92310)\r\n\r\nend\r\n"));
}

TEST_F(CommandsTest, AFailingMapShowsWhereAndKeepsItsLines) {
  Open(Fixture("bad_number"));
  EXPECT_EQ(commands_.list_lines(), std::vector<std::string>{"2 Starting points found"});
  EXPECT_EQ(dialogs_.messages,
            std::vector<std::string>{"Mothership_1.missphere:5: field 3 is not a number: \"12a\""});
  // The destination already has content, so a Convert that went on in spite of the failed map
  // would show as changed text.
  WriteFile(out_ / "mine.level", "mine");
  Convert((out_ / "mine.level").string());
  EXPECT_EQ(dialogs_.messages.back(), kNoConvertedMapMessage);
  EXPECT_EQ(ReadFile(out_ / "mine.level"), "mine");
}

TEST_F(CommandsTest, NothingToSaveBeforeAnOpenOrAfterACancelledOne) {
  Convert((out_ / "x.level").string());
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>{std::string(kNoConvertedMapMessage)});
  EXPECT_FALSE(std::filesystem::exists(out_ / "x.level"));
  // Form_Load and a refused Convert make no working file; it takes an Open to write one.
  EXPECT_FALSE(std::filesystem::exists(commands_.working_file()));

  // A completed Open comes first so that there is a converted map to forget: Duel must not stay
  // ready to save after the cancelled Open.
  Open(Example("Duel"));
  Open(std::nullopt);  // cancelled
  EXPECT_TRUE(commands_.list_lines().empty()) << "a cancelled Open still clears the list";
  EXPECT_FALSE(commands_.state().open.completed) << "a cancelled Open leaves no converted map";
  Convert((out_ / "x.level").string());
  EXPECT_EQ(dialogs_.messages.back(), kNoConvertedMapMessage);
  EXPECT_FALSE(std::filesystem::exists(out_ / "x.level"));
}

TEST_F(CommandsTest, ACancelledConvertWritesNothing) {
  Open(Example("Duel"));
  // Read before the dialog is answered, so a trailer added to the working file too early would
  // show as a difference.
  const std::string body = ReadFile(commands_.working_file());
  Convert(std::nullopt);
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_EQ(ReadFile(commands_.working_file()), body);
}

TEST_F(CommandsTest, AFailedSaveSaysWhy) {
  Open(Example("Duel"));
  // The folders do not exist, so the file cannot be created. The message starts with the bare file
  // name, and the reason after the prefix is left unchecked.
  Convert((out_ / "no" / "folder" / "x.level").string());
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].starts_with("x.level: cannot save: ")) << dialogs_.messages[0];
}

// Saving over the opened map would destroy it: a message box, no "Map Saved".
TEST_F(CommandsTest, RefusesToSaveOverTheOpenedMap) {
  // Works on a copy, so a failure here would damage the scratch folder and not the examples that
  // other tests read.
  std::filesystem::copy(testing::SourceDir() / "examples" / "Duel", out_ / "Duel",
                        std::filesystem::copy_options::recursive);
  Open((out_ / "Duel" / "Duel.level").string());
  ASSERT_TRUE(dialogs_.messages.empty());
  // The level file is only one of the inputs: the sphere files beside it must be refused as
  // destinations too. One Open serves all three rounds, as a refused save keeps the map open.
  for (const char* input : {"Duel.level", "Mothership_0.missphere", "ResourceSphere_1.missphere"}) {
    const std::filesystem::path file = out_ / "Duel" / input;
    const std::string before = ReadFile(file);
    dialogs_.messages.clear();
    Convert(file.string());
    EXPECT_EQ(dialogs_.messages,
              std::vector<std::string>{std::string(input) +
                                       ": the destination is a file of the opened map"});
    EXPECT_EQ(ReadFile(file), before) << input;
  }
}

TEST(ChooseWorkingFile, BesideTheProgramWhereItCanWriteElseInTheDataFolder) {
  ScratchDir dir;
  EXPECT_EQ(ChooseWorkingFile(dir.path(), dir / "data", 42), dir / "output.42.tmp");
  EXPECT_FALSE(std::filesystem::exists(dir / "output.42.tmp")) << "the probe was left behind";
  // A program "folder" that is a file cannot take the working file.
  WriteFile(dir / "not-a-folder", "");
  EXPECT_EQ(ChooseWorkingFile(dir / "not-a-folder", dir / "data", 42),
            dir / "data" / "output.42.tmp");
  // The fallback creates the data folder itself; nothing in this test makes it.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
  // Without a third argument the number in the name is the current process id, where the calls
  // above passed 42.
  EXPECT_EQ(ChooseWorkingFile(dir.path(), dir / "data").filename(),
            "output." + std::to_string(platform::CurrentProcessId()) + ".tmp");
}

// Two copies of the window running at once, as two processes would choose.
TEST(WorkingFile, EachRunningWindowOwnsItsOwnAndRemovesItAtTheEnd) {
  ScratchDir program;
  ScratchDir out;
  const auto a_file = ChooseWorkingFile(program.path(), program / "data", 1001);
  const auto b_file = ChooseWorkingFile(program.path(), program / "data", 1002);
  ASSERT_NE(a_file, b_file);
  {
    // The inner scope destroys both commands objects before the last checks, since their end is
    // what removes the working files. Each fake is declared before the object that uses it, so it
    // outlives it.
    FakeDialogs a_dialogs;
    FakeDialogs b_dialogs;
    MainWindowCommands a(a_dialogs, a_file);
    MainWindowCommands b(b_dialogs, b_file);
    a.Form_Load();
    b.Form_Load();
    a_dialogs.open_answers.push_back(Example("Outpost"));
    a.Mnu_Open_Click();
    // B opens a smaller map after A: a shared file would now hold B's map.
    b_dialogs.open_answers.push_back(Example("Duel"));
    b.Mnu_Open_Click();
    a_dialogs.save_answers.push_back(out / "a.level");
    a.Mnu_Convert_Click();
    EXPECT_EQ(a_dialogs.messages, std::vector<std::string>{"Map Saved"});
    const std::string script = ReadFile(out / "a.level");
    // Outpost has four players while Duel has two starting points, so this tells A's script from
    // B's.
    EXPECT_NE(script.find("maxPlayers = 4"), std::string::npos) << script.substr(0, 300);
    EXPECT_NE(script.find("function NonDetermChunk()"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(a_file));
    EXPECT_TRUE(std::filesystem::exists(b_file));
  }
  EXPECT_FALSE(std::filesystem::exists(a_file));
  EXPECT_FALSE(std::filesystem::exists(b_file));
}

}  // namespace
}  // namespace quarvel::ui
