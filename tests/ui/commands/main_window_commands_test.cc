/*
 * Presses the main window's Open and Convert commands against scripted dialogs and real files in
 * scratch folders, then checks the messages, the list and what is on disk. An open fills the list
 * and leaves a converted body in a working file; a convert asks for a destination and saves a
 * script there whose last lines follow the chosen background and music. A convert therefore needs
 * a completed open before it. The tests at the end cover how the saved name and the working file's
 * path are chosen, and who removes that file.
 */
#include "ui/commands/main_window_commands.h"

#include <gtest/gtest.h>

#include <functional>

#include "conversion/export_pass.h"
#include "tests/test_support.h"
#include "tests/ui/commands/fake_dialogs.h"

namespace quarvel::ui {
namespace {

using testing::FakeDialogs;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

// Compared as a whole vector, so the order of the lines counts as well as their text.
const std::vector<std::string> kDuelSummary = {"2 Starting points found", "5 Asteroids found",
                                               "2 Dust clouds found", "1 Nebulas found"};

// The name serves twice: "Duel" gives examples/Duel/Duel.level under the source folder.
std::string Example(const std::string& name) {
  return (testing::SourceDir() / "examples" / name / (name + ".level")).string();
}

// Here the folder alone carries the name; the level file in it is called map.level for each
// fixture.
std::string Fixture(const std::string& name) {
  return (testing::SourceDir() / "tests" / "fixtures" / name / "map.level").string();
}

// The member order matters: commands_ is built from dialogs_ and work_, so both stand above it.
// Members are destroyed in reverse, so the commands go first, while the dialogs and the folder of
// their working file still exist.
class MainWindowCommandsTest : public ::testing::Test {
 protected:
  MainWindowCommandsTest() : commands_(dialogs_, work_ / "output.tmp") {
    // Set before Form_Load, so a change of the list during loading would be counted too.
    // list_changes_ is declared after commands_ but is already 0 here, as all members are
    // initialised before the constructor's body runs.
    commands_.set_list_changed([this] { ++list_changes_; });
    commands_.Form_Load();
  }

  // Queues the answer first, because the click asks for the file before it returns. An empty
  // optional plays a cancelled dialog.
  void Open(std::optional<std::string> path) {
    dialogs_.open_answers.push_back(std::move(path));
    commands_.Mnu_Open_Click();
  }
  // Queues a single answer. If the command asks for a name again, the queue is empty and the
  // second dialog counts as cancelled.
  void Convert(std::optional<std::string> path) {
    dialogs_.save_answers.push_back(std::move(path));
    commands_.Mnu_Convert_Click();
  }

  FakeDialogs dialogs_;
  ScratchDir work_;
  // Kept apart from work_, so the working file can't be mistaken for something a save wrote.
  ScratchDir out_;
  MainWindowCommands commands_;
  int list_changes_ = 0;
};

TEST_F(MainWindowCommandsTest, StartsWithTheDefaultChoices) {
  EXPECT_EQ(commands_.background(), "black");
  EXPECT_EQ(commands_.music(), "amb_01");
  EXPECT_TRUE(commands_.list_lines().empty());
}

TEST_F(MainWindowCommandsTest, OpenThenConvertSavesTheScript) {
  Open(Example("Duel"));
  EXPECT_EQ(commands_.list_lines(), kDuelSummary);
  // Asks for at least one notice, not an exact number, so the list may be refilled in several
  // steps.
  EXPECT_GT(list_changes_, 0);
  // Both choices are made after the open, so the script can show them only if the convert reads
  // them when it saves.
  commands_.set_background("planet");
  commands_.set_music("battle_01");
  Convert((out_ / "duel.level").string());
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"Map Saved"});
  // Both dialogs record into the same vector, so this also pins the order: the open filter, then
  // the save filter.
  EXPECT_EQ(dialogs_.filters_asked,
            (std::vector<std::string>{"Homeworld Map (*.level)", "Homeworld2 Map (*.level)"}));
  const std::string script = ReadFile(out_ / "duel.level");
  EXPECT_TRUE(
      script.ends_with("  loadBackground (\"planet\")\r\n"
                       "  setDefaultMusic(\"Data:sound/music/battle/battle_01\")\r\n"
                       "  setSensorsManagerCameraDistances(6154, 92310)\r\n\r\nend\r\n"))
      << script;
}

// Saves the same open map twice with different choices. The second script must end in the new
// choices alone, with nothing left of the first save's lines.
TEST_F(MainWindowCommandsTest, ASecondConvertReplacesTheTrailer) {
  Open(Example("Duel"));
  Convert((out_ / "a.level").string());
  commands_.set_background("white");
  commands_.set_music("bentus_arrival");
  Convert((out_ / "b.level").string());
  const std::string script = ReadFile(out_ / "b.level");
  EXPECT_EQ(script.find("loadBackground (\"black\")"), std::string::npos);
  // The camera line follows the background line directly: with "bentus_arrival" as the music, no
  // setDefaultMusic line stands between them.
  EXPECT_TRUE(
      script.ends_with("  loadBackground (\"white\")\r\n"
                       "  setSensorsManagerCameraDistances(6154, 92310)\r\n\r\nend\r\n"));
}

TEST_F(MainWindowCommandsTest, AFailingMapShowsWhereAndKeepsItsLines) {
  Open(Fixture("bad_number"));
  // The starting points were counted before the bad field was met, and that line stays in the list
  // after the failure.
  EXPECT_EQ(commands_.list_lines(), std::vector<std::string>{"2 Starting points found"});
  EXPECT_EQ(dialogs_.messages,
            std::vector<std::string>{"Mothership_1.missphere:5: field 3 is not a number: \"12a\""});
  // A file already stands at the destination, so the check below shows that the refused convert
  // neither replaces nor empties it.
  WriteFile(out_ / "mine.level", "mine");
  Convert((out_ / "mine.level").string());
  EXPECT_EQ(dialogs_.messages.back(), kNoConvertedMapMessage);
  EXPECT_EQ(ReadFile(out_ / "mine.level"), "mine");
}

TEST_F(MainWindowCommandsTest, NothingToSaveBeforeAnOpenOrAfterACancelledOne) {
  Convert((out_ / "x.level").string());
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>{std::string(kNoConvertedMapMessage)});
  EXPECT_FALSE(std::filesystem::exists(out_ / "x.level"));
  // Loading the window and a refused convert don't create the working file.
  EXPECT_FALSE(std::filesystem::exists(commands_.working_file()));

  // A good open comes first, so that the cancelled one has a list and a converted map to discard.
  Open(Example("Duel"));
  Open(std::nullopt);  // cancelled
  EXPECT_TRUE(commands_.list_lines().empty()) << "a cancelled Open still clears the list";
  EXPECT_FALSE(commands_.state().open.completed) << "a cancelled Open leaves no converted map";
  Convert((out_ / "x.level").string());
  EXPECT_EQ(dialogs_.messages.back(), kNoConvertedMapMessage);
  EXPECT_FALSE(std::filesystem::exists(out_ / "x.level"));
}

TEST_F(MainWindowCommandsTest, ACancelledConvertWritesNothing) {
  Open(Example("Duel"));
  // The body is kept for comparison, since a cancelled convert must leave the working file as the
  // open wrote it, ready for another convert.
  const std::string body = ReadFile(commands_.working_file());
  Convert(std::nullopt);
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_EQ(ReadFile(commands_.working_file()), body);
}

TEST_F(MainWindowCommandsTest, AFailedSaveSaysWhy) {
  Open(Example("Duel"));
  // The parent folder "no/folder" doesn't exist, and the save doesn't create it. Only the start of
  // the message is compared, because the reason after it comes from the system and differs between
  // platforms.
  Convert((out_ / "no" / "folder" / "x.level").string());
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].starts_with("x.level: cannot save: ")) << dialogs_.messages[0];
}

// The chosen level file is named as chosen, folder and all, whatever went
// wrong with it; the map's other files are named alone (above).
TEST_F(MainWindowCommandsTest, AFailedOpenNamesTheChosenLevelFileWhole) {
  // A folder with a level file's name: it exists, so it must get another reason than a missing
  // file. The empty map.level made next is a real file and gets as far as the search for a
  // mothership sphere.
  std::filesystem::create_directories(out_ / "Duel.level");
  WriteFile(out_ / "map" / "map.level", "");
  struct Case {
    std::filesystem::path level;
    std::string reason;
  };
  for (const Case& c : {Case{out_ / "Mpas" / "Duel" / "Duel.level", "level file not found"},
                        Case{out_ / "Duel.level", "is a folder, not a level file"},
                        Case{out_ / "map" / "map.level", "no mothership sphere"}}) {
    // The three cases share one window, so the messages of the case before must go before a
    // whole-vector comparison.
    dialogs_.messages.clear();
    Open(c.level.string());
    EXPECT_EQ(dialogs_.messages, std::vector<std::string>{PathText(c.level) + ": " + c.reason});
  }
}

TEST_F(MainWindowCommandsTest, ANameWithoutAnExtensionIsSavedAsALevelFile) {
  Open(Example("Duel"));
  Convert((out_ / "Duel").string());
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"Map Saved"});
  EXPECT_FALSE(std::filesystem::exists(out_ / "Duel"));
  // A word from the script's body shows that the converted map was written under the added
  // extension, not just an empty file.
  EXPECT_NE(ReadFile(out_ / "Duel.level").find("function DetermChunk()"), std::string::npos);
  // One typed with an extension is saved as typed.
  Convert((out_ / "Duel.txt").string());
  EXPECT_TRUE(std::filesystem::exists(out_ / "Duel.txt"));
  EXPECT_FALSE(std::filesystem::exists(out_ / "Duel.txt.level"));
}

const std::string kKept = "a file that was here";

TEST_F(MainWindowCommandsTest, ReplacingAFileAsksFirstAndNoAsksForAnotherName) {
  Open(Example("Duel"));
  WriteFile(out_ / "mine.level", kKept);
  // No, then a cancel: nothing is saved and nothing is said.
  Convert((out_ / "mine.level").string());
  // Convert queued one name and no Yes or No. The question gets the default No, the save dialog
  // comes up again, finds no answer and counts as cancelled.
  EXPECT_EQ(dialogs_.questions,
            std::vector<std::string>{PathText(out_ / "mine.level") +
                                     " already exists.\nDo you want to replace it?"});
  // One filter from the open and two from the save dialog, which was shown again after the No.
  EXPECT_EQ(dialogs_.filters_asked.size(), 3u) << "No asks for another name";
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_EQ(ReadFile(out_ / "mine.level"), kKept);

  // No, then another name, which is saved.
  dialogs_.save_answers = {out_ / "mine.level", out_ / "other.level"};
  // Clicked directly, because Convert would queue one name and this round needs two. "other.level"
  // doesn't exist yet, so it is saved without a question.
  commands_.Mnu_Convert_Click();
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"Map Saved"});
  EXPECT_EQ(ReadFile(out_ / "mine.level"), kKept);
  EXPECT_TRUE(std::filesystem::exists(out_ / "other.level"));

  // Yes replaces it.
  dialogs_.yes_no_answers.push_back(true);
  Convert((out_ / "mine.level").string());
  EXPECT_EQ(dialogs_.messages.back(), "Map Saved");
  // The map and the choices haven't changed between the two saves, so both scripts must be the
  // same.
  EXPECT_EQ(ReadFile(out_ / "mine.level"), ReadFile(out_ / "other.level"));
  // One question for "mine.level" in each of the three rounds, and none for "other.level".
  EXPECT_EQ(dialogs_.questions.size(), 3u);
}

// The question is about the file that would be replaced: the name with
// ".level" added, not the name as typed.
TEST_F(MainWindowCommandsTest, TheQuestionNamesTheFileThatIsSaved) {
  Open(Example("Duel"));
  WriteFile(out_ / "Duel", kKept);
  Convert((out_ / "Duel").string());
  // "Duel" exists but "Duel.level" doesn't, so there is nothing to replace. The text after << is
  // evaluated only when the check fails, so questions[0] isn't read from an empty vector.
  EXPECT_TRUE(dialogs_.questions.empty()) << dialogs_.questions[0];
  EXPECT_EQ(ReadFile(out_ / "Duel"), kKept);
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"Map Saved"});

  // The same typed name now leads to the "Duel.level" of the first save, so this time the question
  // comes. It gets the default No, and the dialog that follows is cancelled.
  Convert((out_ / "Duel").string());
  ASSERT_EQ(dialogs_.questions.size(), 1u);
  EXPECT_TRUE(dialogs_.questions[0].starts_with(PathText(out_ / "Duel.level") + " already"));
}

// What stands at the destination, and whether the save asks first.
struct Destination {
  const char* what;
  // Runs before the open and sets up the destination. It gets the scratch folder as well, for a
  // link's target beside the destination.
  std::function<void(const std::filesystem::path& destination, const ScratchDir& dir)> make;
  bool asks;
  // Compared as a prefix, so a system's own reason may follow it.
  std::string message;  // after Yes
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const Destination& destination, std::ostream* out) { *out << destination.what; }

// Takes Open, Convert and the scratch folders from the fixture, and GetParam from the second base.
class MainWindowCommandsDestinationTest : public MainWindowCommandsTest,
                                          public ::testing::WithParamInterface<Destination> {};

TEST_P(MainWindowCommandsDestinationTest, AsksOnlyBeforeReplacingAFile) {
  const std::filesystem::path destination = out_ / "x.level";
  GetParam().make(destination, out_);
  // GTEST_SKIP in MakeLink returns from MakeLink alone. Without this check the test would go on
  // with no link in place.
  if (IsSkipped()) return;  // no symbolic links on this system
  Open(Example("Duel"));
  // Queued for every case; where no question is asked it stays in the queue unused.
  dialogs_.yes_no_answers.push_back(true);
  Convert(destination.string());
  EXPECT_EQ(dialogs_.questions.size(), GetParam().asks ? 1u : 0u);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].starts_with(GetParam().message)) << dialogs_.messages[0];
}

// Must return void, as GTEST_SKIP leaves the function with a plain return. The error code keeps a
// system that refuses links from ending the test with an exception.
void MakeLink(const std::filesystem::path& target, const std::filesystem::path& link) {
  std::error_code ec;
  std::filesystem::create_symlink(target, link, ec);
  if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MainWindowCommandsDestinationTest,
    ::testing::Values(
        Destination{"Nothing", [](auto&, auto&) {}, false, "Map Saved"},
        Destination{"AFile", [](auto& d, auto&) { WriteFile(d, kKept); }, true, "Map Saved"},
        Destination{"AnEmptyFile", [](auto& d, auto&) { WriteFile(d, ""); }, true, "Map Saved"},
        Destination{"ALinkToAFile",
                    [](auto& d, auto& dir) {
                      WriteFile(dir / "target", kKept);
                      MakeLink(dir / "target", d);
                    },
                    true, "Map Saved"},
        // The save refuses these without asking.
        Destination{"ALinkThatLeadsNowhere",
                    [](auto& d, auto& dir) { MakeLink(dir / "nowhere", d); }, false,
                    "x.level: cannot save: "},
        Destination{"AFolder", [](auto& d, auto&) { std::filesystem::create_directories(d); },
                    false, "x.level: "}),
    [](const ::testing::TestParamInfo<Destination>& row) { return std::string(row.param.what); });

// Saving over the opened map would destroy it: a message box, no "Map Saved".
TEST_F(MainWindowCommandsTest, RefusesToSaveOverTheOpenedMap) {
  // Works on a copy, so a save that isn't refused spoils the scratch folder and not the example in
  // the source tree.
  std::filesystem::copy(testing::SourceDir() / "examples" / "Duel", out_ / "Duel",
                        std::filesystem::copy_options::recursive);
  Open((out_ / "Duel" / "Duel.level").string());
  ASSERT_TRUE(dialogs_.messages.empty());
  // The level file itself and two sphere files beside it: the refusal covers the files the map was
  // read from, not just the one chosen in the dialog.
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
  EXPECT_TRUE(dialogs_.questions.empty()) << "a Yes would be refused all the same";
}

// The file name a save writes, from the name typed in the save dialog.
struct SaveName {
  // A path made from char8_t text is read as UTF-8 on every platform, which the Cyrillic name
  // needs; plain char text on Windows goes through the code page.
  std::u8string typed;
  std::u8string saved;
};

void PrintTo(const SaveName& name, std::ostream* out) {
  *out << '"' << PathText(name.typed) << "\" -> \"" << PathText(name.saved) << '"';
}

class MainWindowCommandsSaveNameTest : public ::testing::TestWithParam<SaveName> {};

// Last dots go first and the extension is looked for afterwards: "Name.." becomes "Name" and gains
// ".level", while "Name.level." becomes "Name.level" and gains nothing. An extension already there
// is kept, its case included.
TEST_P(MainWindowCommandsSaveNameTest, AddsTheLevelExtensionOnlyWhereThereIsNone) {
  EXPECT_EQ(WithLevelExtension(std::filesystem::path(GetParam().typed)),
            std::filesystem::path(GetParam().saved));
}

INSTANTIATE_TEST_SUITE_P(
    Names, MainWindowCommandsSaveNameTest,
    ::testing::Values(SaveName{u8"Name", u8"Name.level"}, SaveName{u8"Name.level", u8"Name.level"},
                      SaveName{u8"Name.LEVEL", u8"Name.LEVEL"},
                      SaveName{u8"Name.txt", u8"Name.txt"},
                      SaveName{u8"Name.level.txt", u8"Name.level.txt"},
                      SaveName{u8"My Map", u8"My Map.level"}, SaveName{u8"Карта", u8"Карта.level"},
                      // A dot in a folder's name is no extension of the file.
                      SaveName{u8"my.map/Name", u8"my.map/Name.level"},
                      SaveName{u8"/home/u/maps.v2/Duel", u8"/home/u/maps.v2/Duel.level"},
                      SaveName{u8"my.map/Name.level", u8"my.map/Name.level"},
                      SaveName{u8"../Name", u8"../Name.level"},
                      // Windows drops last dots: "Name." would be saved as "Name".
                      SaveName{u8"Name.", u8"Name.level"}, SaveName{u8"Name..", u8"Name.level"},
                      SaveName{u8"Name.level.", u8"Name.level"},
                      // A dot file's name is all stem.
                      SaveName{u8".hidden", u8".hidden.level"},
                      // No file name: the save says why it cannot.
                      SaveName{u8"", u8""}, SaveName{u8"folder/", u8"folder/"},
                      SaveName{u8"folder/..", u8"folder/.."}, SaveName{u8".", u8"."}));

TEST(MainWindowCommandsChooseWorkingFile, BesideTheProgramWhereItCanWriteElseInTheDataFolder) {
  ScratchDir dir;
  // The number goes into the middle of the name: 42 gives output.42.tmp.
  EXPECT_EQ(ChooseWorkingFile(dir.path(), dir / "data", 42), dir / "output.42.tmp");
  EXPECT_FALSE(std::filesystem::exists(dir / "output.42.tmp")) << "the probe was left behind";
  // A program "folder" that is a file cannot take the working file.
  WriteFile(dir / "not-a-folder", "");
  EXPECT_EQ(ChooseWorkingFile(dir / "not-a-folder", dir / "data", 42),
            dir / "data" / "output.42.tmp");
  // The data folder didn't exist before; choosing a file in it creates it.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
  // With no number given, the name carries the id of the running process, which keeps two running
  // copies apart.
  EXPECT_EQ(ChooseWorkingFile(dir.path(), dir / "data").filename(),
            "output." + std::to_string(platform::CurrentProcessId()) + ".tmp");
}

// Two copies of the window running at once, as two processes would choose.
TEST(MainWindowCommandsWorkingFile, EachRunningWindowOwnsItsOwnAndRemovesItAtTheEnd) {
  ScratchDir program;
  ScratchDir out;
  const auto a_file = ChooseWorkingFile(program.path(), program / "data", 1001);
  const auto b_file = ChooseWorkingFile(program.path(), program / "data", 1002);
  // An assertion that stops the test, since all that follows relies on two separate files.
  ASSERT_NE(a_file, b_file);
  {
    // The block ends the life of both windows, so the checks after it see what their destructors
    // leave on disk.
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
    // Four players mark the script as Outpost's; Duel has two starting points, so B's body would
    // fail here.
    EXPECT_NE(script.find("maxPlayers = 4"), std::string::npos) << script.substr(0, 300);
    EXPECT_NE(script.find("function NonDetermChunk()"), std::string::npos);
    // Both files outlast the save and go when their windows do.
    EXPECT_TRUE(std::filesystem::exists(a_file));
    EXPECT_TRUE(std::filesystem::exists(b_file));
  }
  EXPECT_FALSE(std::filesystem::exists(a_file));
  EXPECT_FALSE(std::filesystem::exists(b_file));
}

}  // namespace
}  // namespace quarvel::ui
