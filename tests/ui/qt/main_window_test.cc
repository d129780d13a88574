// The Qt window and dialog, offscreen: what they show, where, and how the
// menus drive the commands.
#include "ui/qt/main_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "conversion/script_choices.h"
#include "tests/platform/fake_env.h"
#include "tests/test_support.h"
#include "tests/ui/commands/fake_dialogs.h"
#include "ui/commands/control_places.h"
#include "ui/qt/message_box.h"

namespace quarvel::ui {
namespace {

using testing::FakeDialogs;
using testing::FakeEnv;
using testing::ScratchDir;

// The window under test with a fake environment and fake dialogs, so a menu command runs to its
// end without waiting for a user.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : window_(env_, work_ / "output.tmp", &dialogs_) {}

  template <typename T>
  T* Find(std::string_view name) {
    // Searches by object name and type together, so the right name on another kind of object fails
    // too. The failure is recorded here with the name, and the caller gets the null.
    T* found = window_.findChild<T*>(ToQString(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QAction* Action(const char* name) { return Find<QAction>(name); }

  // window_ stays last: it is given env_, the work folder and the address of dialogs_, so it has
  // to be destroyed before them.
  FakeEnv env_;
  FakeDialogs dialogs_;
  ScratchDir work_;
  MainWindow window_;
};

QStringList Items(QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

template <std::size_t N>
QStringList Texts(const std::array<std::string_view, N>& names) {
  QStringList texts;
  for (std::string_view name : names) texts << ToQString(name);
  return texts;
}

// Twips at 96 dots per inch.
int Px(int twips) { return static_cast<int>(std::lround(twips * 96 / 1440.0)); }

// Width and height are converted by themselves, not taken from rounded right and bottom edges. 15
// twips make one pixel, so 100 twips are 6.67 pixels and round to 7.
QRect InPixels(const ControlPlace& place) {
  return QRect(Px(place.left), Px(place.top), Px(place.width), Px(place.height));
}

// Every control of `places` in `parent`, at its place.
void ExpectInPlace(const QWidget& parent, std::span<const ControlPlace> places) {
  for (const ControlPlace& place : places) {
    const auto* control = parent.findChild<QWidget*>(ToQString(place.name));
    // A fatal assertion leaves only this helper, so a missing control skips the places after it
    // while the calling test goes on.
    ASSERT_NE(control, nullptr) << place.name;
    EXPECT_EQ(control->geometry(), InPixels(place)) << place.name;
  }
}

TEST_F(MainWindowTest, CaptionListsAndStartUpChoices) {
  EXPECT_EQ(window_.windowTitle(), "HW1/HW2 Quarvel");
  auto* combo1 = Find<QComboBox>("Combo1");
  auto* combo2 = Find<QComboBox>("Combo2");
  // The order counts as well as the names, because MenusRunTheCommands picks its entries by index.
  EXPECT_EQ(Items(combo1), Texts(kBackgrounds));
  EXPECT_EQ(Items(combo2), Texts(kMusicTracks));
  EXPECT_EQ(combo1->currentText(), "black");
  EXPECT_EQ(combo2->currentText(), "amb_01");
  EXPECT_FALSE(combo1->isEditable());
  EXPECT_FALSE(combo2->isEditable());
  EXPECT_EQ(Find<QLabel>("Label1")->text(), "Background:");
  EXPECT_EQ(Find<QLabel>("Label2")->text(), "Music:");
  EXPECT_EQ(Find<QListWidget>("List1")->count(), 0);
}

TEST_F(MainWindowTest, MenusWithAccessKeysAndNoShortcuts) {
  // The actions of the menu bar carry the menus. An ampersand marks the access key, so File has
  // one and Help has none.
  const auto menus = window_.menuBar()->actions();
  ASSERT_EQ(menus.size(), 2);
  EXPECT_EQ(menus[0]->text(), "&File");
  EXPECT_EQ(menus[1]->text(), "Help");
  QStringList file_items;
  for (QAction* action : menus[0]->menu()->actions()) {
    // A separator is written as "-" so that its position is compared along with the items.
    file_items << (action->isSeparator() ? "-" : action->text());
    EXPECT_TRUE(action->shortcut().isEmpty());
    EXPECT_TRUE(action->isEnabled());
  }
  EXPECT_EQ(file_items, (QStringList{"&Open", "&Convert", "-", "&Exit"}));
  ASSERT_EQ(menus[1]->menu()->actions().size(), 1);
  EXPECT_EQ(menus[1]->menu()->actions()[0]->text(), "About");
  // Action records the failure itself when a name is missing, so its result is not needed here.
  for (const char* name : {"Mnu_Open", "Mnu_Convert", "tiret", "Mnu_Exit", "Mnu_About"})
    Action(name);
  EXPECT_EQ(Find<QMenu>("Mnu_File")->title(), "&File");
  EXPECT_EQ(Find<QMenu>("Mnu_Help")->title(), "Help");
}

TEST_F(MainWindowTest, FixedSizeAndControlsInPlace) {
  // Shown first, because Qt settles the layout of a window's children when it is shown.
  window_.show();
  EXPECT_EQ(window_.centralWidget()->size(), QSize(258, 215));
  // Equal minimum and maximum sizes are what keeps the user from resizing the window.
  EXPECT_EQ(window_.minimumSize(), window_.maximumSize()) << "resizable";
  EXPECT_FALSE(window_.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window_.windowFlags() & Qt::WindowMinimizeButtonHint);
  // The literal size above pins the pixels, and this line ties them to the table, so a change to
  // the table alone cannot pass unnoticed.
  EXPECT_EQ(window_.centralWidget()->size(),
            QSize(Px(kMainWindowClient.width), Px(kMainWindowClient.height)));
  ExpectInPlace(*window_.centralWidget(), kMainWindowPlaces);
}

// The widget that Tab moves to from `from`.
QWidget* NextTabStop(QWidget* from) {
  // The focus chain is a ring that also holds widgets Tab does not stop at, such as labels, so
  // those are skipped. The walk ends when it is back at `from`, which is the result when there is
  // no other stop.
  QWidget* next = from->nextInFocusChain();
  while (next != from && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
  return next;
}

TEST_F(MainWindowTest, FocusMovesFromTheListToBothChoices) {
  auto* list = Find<QListWidget>("List1");
  EXPECT_EQ(NextTabStop(list), Find<QComboBox>("Combo1"));
  EXPECT_EQ(NextTabStop(Find<QComboBox>("Combo1")), Find<QComboBox>("Combo2"));
  // Tab returns to the list here, which closes the ring: with the two steps above, it proves that
  // nothing else in the window takes Tab.
  EXPECT_EQ(NextTabStop(Find<QComboBox>("Combo2")), list);
  EXPECT_EQ(Find<QLabel>("Label1")->focusPolicy(), Qt::NoFocus);
}

TEST_F(MainWindowTest, MenusRunTheCommands) {
  dialogs_.open_answers.push_back(
      (testing::SourceDir() / "examples" / "Duel" / "Duel.level").string());
  // trigger() returns after the command has finished, as the fake dialogs answer at once, so the
  // list can be read on the next line.
  Action("Mnu_Open")->trigger();
  auto* list = Find<QListWidget>("List1");
  ASSERT_EQ(list->count(), 4);
  EXPECT_EQ(list->item(0)->text(), "2 Starting points found");
  EXPECT_EQ(list->item(3)->text(), "1 Nebulas found");

  ScratchDir out;
  // setCurrentIndex emits currentIndexChanged but not activated. The window must react to the
  // former or read the boxes at Convert, or these choices would not reach the script.
  Find<QComboBox>("Combo1")->setCurrentIndex(16);  // planet
  Find<QComboBox>("Combo2")->setCurrentIndex(14);  // battle_01
  dialogs_.save_answers.push_back((out / "duel.level").string());
  Action("Mnu_Convert")->trigger();
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"Map Saved"});
  const std::string script = testing::ReadFile(out / "duel.level");
  EXPECT_NE(script.find("loadBackground (\"planet\")"), std::string::npos);
  EXPECT_NE(script.find("music/battle/battle_01"), std::string::npos);

  // The one queued open answer is used up, and an empty queue counts as a cancelled dialog.
  Action("Mnu_Open")->trigger();  // cancelled
  EXPECT_EQ(list->count(), 0);
}

// The window wires Convert to the commands' name rule and question.
TEST_F(MainWindowTest, ConvertAddsTheExtensionAndAsksBeforeReplacing) {
  dialogs_.open_answers.push_back(
      (testing::SourceDir() / "examples" / "Duel" / "Duel.level").string());
  Action("Mnu_Open")->trigger();
  ScratchDir out;
  testing::WriteFile(out / "duel.level", "mine");
  // The name is given without an extension: "duel" becomes "duel.level", which exists, so the
  // question is about the completed name. No yes/no answer is queued, which counts as No. The save
  // dialog is then asked again and, with no name left, is cancelled.
  dialogs_.save_answers.push_back((out / "duel").string());
  Action("Mnu_Convert")->trigger();  // No, then cancelled
  ASSERT_EQ(dialogs_.questions.size(), 1u);
  EXPECT_TRUE(dialogs_.questions[0].starts_with(PathText(out / "duel.level") + " already exists."));
  EXPECT_EQ(testing::ReadFile(out / "duel.level"), "mine");
  EXPECT_TRUE(dialogs_.messages.empty());

  // The refused round used up its name, so a new one is queued together with the Yes.
  dialogs_.save_answers.push_back((out / "duel").string());
  dialogs_.yes_no_answers.push_back(true);
  Action("Mnu_Convert")->trigger();
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"Map Saved"});
  EXPECT_NE(testing::ReadFile(out / "duel.level").find("function DetermChunk()"),
            std::string::npos);
  // Nothing may be written under the name as it was typed.
  EXPECT_FALSE(std::filesystem::exists(out / "duel"));
}

// Answers the program's modal dialogs as they open, one step each, and
// closes any other with a failure. A step is taken again until its dialog
// closes, as a file dialog takes a name only once it has read its folder;
// it returns false for a dialog that is not the one it expects.
class ModalScript {
 public:
  using Step = std::function<bool(QWidget* dialog)>;
  // The timer and the clock start here, so create the script just before the action that opens the
  // first dialog. The ten seconds that Take allows cover the whole script and do not start again
  // with each step.
  explicit ModalScript(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(10);
    clock_.start();
  }
  // A step leaves the queue when its dialog appears, so this tells that enough dialogs opened.
  // Whether they were the expected ones is reported by the failures that Take adds.
  bool done() const { return steps_.empty(); }

 private:
  void Poll() {
    // Opening a modal dialog blocks the test, but the dialog's own event loop still fires this
    // timer, which is how the script gets to act.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    // A different modal widget takes the next step from the queue, while the same one keeps its
    // step for another try. With no steps left step_ stays null, and Take then fails the dialog.
    if (modal != current_) {
      current_ = modal;
      step_ = nullptr;
      if (!steps_.empty()) {
        step_ = std::move(steps_.front());
        steps_.pop_front();
      }
    }
    // Taken from outside this timer: a step that opens another dialog runs
    // a loop in which this timer must fire again.
    QTimer::singleShot(0, modal, [this, modal] { Take(modal); });
  }

  // Runs some time after the Poll that posted it, so the dialog may have closed or given way to
  // another by now; such a late call is dropped. Passing `modal` as the context of singleShot also
  // cancels the call if the dialog is destroyed first.
  void Take(QWidget* modal) {
    if (modal != current_ || !modal->isVisible()) return;
    // A step that returns true ends the call here, and the next poll runs it again if the dialog
    // is still open. A missing step, a false result or the end of the ten seconds falls through to
    // the failure.
    if (step_ && clock_.elapsed() < 10000 && step_(modal)) return;
    ADD_FAILURE() << "an unexpected " << modal->metaObject()->className();
    step_ = [](QWidget*) { return true; };  // one failure for each
    // Rejecting the dialog ends its event loop, so the blocked test can go on and report instead
    // of hanging.
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  }

  std::deque<Step> steps_;
  // The step for current_, kept after a success because the dialog may need it again.
  Step step_;
  // Becomes null by itself when the dialog is destroyed, so a later dialog that happens to get the
  // same address still counts as a new one.
  QPointer<QWidget> current_;
  QTimer timer_;
  QElapsedTimer clock_;
};

// A key pressed on a dialog, as the user would.
void Press(QWidget* dialog, Qt::Key key) {
  // The key goes to the widget with the focus, as real typing would, or to the dialog if none has
  // it. A press without a release is enough, since Qt's dialogs act on Return and Escape when they
  // are pressed.
  QWidget* target = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

struct YesNoCase {
  // Also becomes the name of the test, so it may hold only letters, digits and underscores.
  const char* what;
  std::function<void(QMessageBox*)> answer;
  bool yes;
};

// GoogleTest finds this through the type's namespace and prints the case by name instead of as raw
// bytes.
void PrintTo(const YesNoCase& answer, std::ostream* out) { *out << answer.what; }

class MainWindowYesNoBoxTest : public ::testing::TestWithParam<YesNoCase> {};

// AskYesNoBox does not return until the box is closed, so the box can be examined only from inside
// the step. The step copies what it sees into locals, which are compared afterwards.
TEST_P(MainWindowYesNoBoxTest, NoIsTheDefaultAndYesMustBeChosen) {
  QString text;
  QString title;
  bool warns = false;
  bool no_is_default = false;
  ModalScript script({[&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (box == nullptr) return false;
    text = box->text();
    title = box->windowTitle();
    warns = box->icon() == QMessageBox::Warning;
    no_is_default = box->defaultButton() == box->button(QMessageBox::No);
    // Comes last in the step, because the answer closes the box.
    GetParam().answer(box);
    return true;
  }});
  EXPECT_EQ(AskYesNoBox(nullptr, "x.level already exists.\nDo you want to replace it?"),
            GetParam().yes);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(text, "x.level already exists.\nDo you want to replace it?");
  EXPECT_EQ(title, "HW1/HW2 Quarvel");
  EXPECT_TRUE(warns);
  EXPECT_TRUE(no_is_default);
}

// Return presses the default button and Escape dismisses the box. Both must come out as No, so
// that a file is replaced only after a deliberate Yes.
INSTANTIATE_TEST_SUITE_P(
    Answers, MainWindowYesNoBoxTest,
    ::testing::Values(
        YesNoCase{"Enter", [](QMessageBox* box) { Press(box, Qt::Key_Return); }, false},
        YesNoCase{"Escape", [](QMessageBox* box) { Press(box, Qt::Key_Escape); }, false},
        YesNoCase{"No", [](QMessageBox* box) { box->button(QMessageBox::No)->click(); }, false},
        YesNoCase{"Yes", [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }, true}),
    [](const ::testing::TestParamInfo<YesNoCase>& row) { return std::string(row.param.what); });

// The system's own file dialog and message boxes: the save dialog must not
// ask a question of its own besides the commands' one.
TEST(MainWindowQtDialogs, OneQuestionBeforeReplacingAFile) {
  FakeEnv env;
  ScratchDir work;
  ScratchDir out;
  // No dialogs are passed, unlike in the fixture, so the window opens real ones.
  MainWindow window(env, work / "output.tmp");
  testing::WriteFile(out / "duel.level", "mine");
  auto choose = [](const std::filesystem::path& file) {
    return [file](QWidget* dialog) {
      // Typed into the name field, as the user would.
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      if (qobject_cast<QFileDialog*>(dialog) == nullptr || name == nullptr) return false;
      // Passing the path as UTF-16 keeps characters outside ASCII intact whatever the narrow
      // encoding of the platform is.
      name->setText(QString::fromStdU16String(file.u16string()));
      // accept() is protected in QFileDialog, so the slot is called by its name.
      QMetaObject::invokeMethod(dialog, "accept");
      return true;
    };
  };
  std::vector<QString> boxes;
  auto box_answer = [&](QMessageBox::StandardButton button) {
    return [&boxes, button](QWidget* dialog) {
      auto* box = qobject_cast<QMessageBox*>(dialog);
      // A box without the wanted button is turned down, so a plain message with OK cannot pass for
      // the question.
      if (box == nullptr || box->button(button) == nullptr) return false;
      boxes.push_back(box->text());
      box->button(button)->click();
      return true;
    };
  };
  // The steps follow the order of the dialogs: open, save, question, "Map Saved". If the save
  // dialog asked a question of its own, that box would use up the Yes step, and the commands'
  // question would meet the OK step and fail for want of that button.
  ModalScript script({choose(testing::SourceDir() / "examples" / "Duel" / "Duel.level"),
                      choose(out / "duel.level"), box_answer(QMessageBox::Yes),
                      box_answer(QMessageBox::Ok)});
  window.findChild<QAction*>("Mnu_Open")->trigger();
  window.findChild<QAction*>("Mnu_Convert")->trigger();
  EXPECT_TRUE(script.done());
  EXPECT_EQ(boxes,
            (std::vector<QString>{ToQString(ReplaceQuestion(out / "duel.level")), "Map Saved"}));
  EXPECT_NE(testing::ReadFile(out / "duel.level").find("function DetermChunk()"),
            std::string::npos);
}

TEST_F(MainWindowTest, ExitClosesTheWindow) {
  // Without this the window would be invisible from the start, and the check at the end would
  // prove nothing.
  window_.show();
  Action("Mnu_Exit")->trigger();
  EXPECT_FALSE(window_.isVisible());
}

TEST_F(MainWindowTest, OneAboutDialogAtATime) {
  Action("Mnu_About")->trigger();
  // A QPointer turns null when its object is destroyed, which the check after the click on OK
  // relies on.
  QPointer<AboutDialog> first = window_.about_dialog();
  ASSERT_NE(first, nullptr);
  Action("Mnu_About")->trigger();
  EXPECT_EQ(window_.about_dialog(), first);
  // Counting the top-level widgets also finds a second dialog that the window does not point to.
  const auto windows = QApplication::topLevelWidgets();
  EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                          [](QWidget* w) { return qobject_cast<AboutDialog*>(w) != nullptr; }),
            1);
  EXPECT_TRUE(first->isVisible());
  // With no parent and no modality the dialog stands beside the main window and can stay open
  // after it, as TheProgramEndsWithItsLastWindow requires.
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_FALSE(first->isModal());

  first->findChild<QPushButton*>("cmdOK")->click();
  // Closing only schedules the deletion, and no event loop runs in this test, so the deferred
  // delete has to be delivered by hand.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(first, nullptr) << "closing destroys it";
  // Opening works again only if the window noticed that the first dialog is gone.
  Action("Mnu_About")->trigger();
  ASSERT_NE(window_.about_dialog(), nullptr);
  window_.about_dialog()->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MainWindowTest, TheProgramEndsWithItsLastWindow) {
  window_.show();
  Action("Mnu_About")->trigger();
  QPointer<AboutDialog> about = window_.about_dialog();
  bool about_open_after_main_closed = false;
  bool timed_out = false;
  // The program's own event loop decides when to end: closing the main
  // window must not end it while the About dialog is open. The timers live
  // on the stack so that none fires after the test.
  QTimer close_main;
  QTimer close_about;
  QTimer watchdog;
  for (QTimer* timer : {&close_main, &close_about, &watchdog}) timer->setSingleShot(true);
  QObject::connect(&close_main, &QTimer::timeout, [&] {
    window_.close();
    // Started only once the main window is closed. The 50 ms of running event loop give the
    // program the chance to end too early, which would leave the flag false.
    close_about.start(50);
  });
  QObject::connect(&close_about, &QTimer::timeout, [&] {
    about_open_after_main_closed = about != nullptr && about->isVisible();
    if (about != nullptr) about->close();
  });
  // Turns an event loop that would never end into a failed check after ten seconds.
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    timed_out = true;
    QApplication::quit();
  });
  // A zero timeout fires only once exec() is running, so the window is closed from inside the
  // loop.
  close_main.start(0);
  watchdog.start(10000);
  QApplication::exec();
  EXPECT_TRUE(about_open_after_main_closed);
  EXPECT_FALSE(timed_out) << "closing the last window did not end the program";
}

TEST(MainWindowAboutDialog, ContentsAndLayout) {
  FakeEnv env;
  AboutDialog about(env);
  // The dialog is on the stack, so Qt must not delete it when it closes.
  about.setAttribute(Qt::WA_DeleteOnClose, false);
  EXPECT_EQ(about.windowTitle(), "About");
  EXPECT_EQ(about.size(), QSize(336, 180));
  EXPECT_EQ(about.size(), QSize(Px(kAboutClient.width), Px(kAboutClient.height)));
  ExpectInPlace(about, kAboutPlaces);
  EXPECT_EQ(about.minimumSize(), about.maximumSize());
  EXPECT_FALSE(about.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(about.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(about.testAttribute(Qt::WA_QuitOnClose)) << "would not keep the program running";

  auto* title = about.findChild<QLabel*>("lblTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "HW1/HW2 Quarvel");
  EXPECT_EQ(title->font().family(), "Arial");
  // 9.75 points are 13 pixels at 96 dots per inch. The size is read as a real number because
  // pointSize() gives a whole one.
  EXPECT_DOUBLE_EQ(title->font().pointSizeF(), 9.75);
  EXPECT_TRUE(title->font().bold());
  auto* version = about.findChild<QLabel*>("lblVersion");
  EXPECT_EQ(
      version->text(),
      "Version " + QString::fromUtf8(kVersion.data(), static_cast<qsizetype>(kVersion.size())));
  EXPECT_FALSE(version->font().bold());
  EXPECT_FALSE(about.findChild<QLabel*>("lblDisclaimer")->text().isEmpty());

  auto* image = about.findChild<QLabel*>("Image1");
  // The picture keeps its own size, and the label stretches it to fill its place.
  EXPECT_EQ(image->pixmap().size(), QSize(120, 79));
  EXPECT_TRUE(image->hasScaledContents());

  auto* ok = about.findChild<QPushButton*>("cmdOK");
  auto* sys_info = about.findChild<QPushButton*>("cmdSysInfo");
  EXPECT_EQ(ok->text(), "OK");
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(sys_info->text(), "&System Info...");
  EXPECT_EQ(NextTabStop(ok), sys_info);

  // Each line of the rule a strip from its start to its end included.
  const auto lines = about.findChildren<QWidget*>("Line1");
  ASSERT_EQ(lines.size(), static_cast<qsizetype>(kAboutRule.size()));
  for (const LinePlace& place : kAboutRule) {
    const auto line = std::find_if(lines.begin(), lines.end(), [&](QWidget* found) {
      return found->property("index").toInt() == place.index;
    });
    ASSERT_NE(line, lines.end()) << place.index;
    // A QRect made from two points includes both, hence the minus 1: a border_width of 2 at row
    // 100 covers rows 100 and 101. Both points use y1, as the lines are horizontal.
    EXPECT_EQ((*line)->geometry(),
              QRect(QPoint(Px(place.x1), Px(place.y1)),
                    QPoint(Px(place.x2), Px(place.y1) + place.border_width - 1)))
        << place.index;
  }
}

TEST(MainWindowAboutDialog, SystemInfoUnavailableShowsTheMessageAndStaysOpen) {
  // This environment has no registry keys, so neither place names a tool and the click ends in the
  // message.
  FakeEnv env;
  AboutDialog about(env);
  about.setAttribute(Qt::WA_DeleteOnClose, false);
  std::vector<std::string> messages;
  // Collects the text in place of a message box, which would block the click until someone closed
  // it.
  about.set_show_message([&](std::string_view text) { messages.emplace_back(text); });
  about.show();
  about.findChild<QPushButton*>("cmdSysInfo")->click();
  EXPECT_EQ(messages, std::vector<std::string>{"System Information Is Unavailable At This Time"});
  EXPECT_TRUE(about.isVisible());
}

}  // namespace
}  // namespace quarvel::ui

// The tests need their own main because Qt requires a QApplication before any widget is made, and
// it has to live until the last test is over. It also takes Qt's own options out of the arguments
// before GoogleTest reads the rest.
int main(int argc, char** argv) {
  // No display is needed, even when ctest lists the tests.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
