// The native window and About window, in this test's own process on a
// display: what they show, where, and how the menu commands drive them.
// The file dialogs and message boxes are scripted.
#include "ui/win32/main_window.h"

#include <dlgs.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion/script_choices.h"
#include "platform/wide_text.h"
#include "tests/platform/fake_env.h"
#include "tests/test_support.h"
#include "tests/ui/commands/fake_dialogs.h"
#include "ui/commands/control_places.h"
#include "ui/win32/about_window.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/dpi.h"
#include "ui/win32/top_windows.h"
#include "ui/win32/win32_dialogs.h"

namespace quarvel::ui::win32 {
namespace {

using platform::WideToUtf8;
using testing::FakeDialogs;
using testing::FakeEnv;
using testing::ScratchDir;

// GetWindowTextW ends its copy with a null and counts it in the size it is given, so the buffer
// holds one element more than the text. The resize cuts that null off again; a window without text
// gives an empty string.
std::string TextOf(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return WideToUtf8(text);
}

std::string ClassOf(HWND window) {
  // A class name longer than 63 characters would come back cut short; the names compared in these
  // tests fit.
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return WideToUtf8(name);
}

SIZE ClientSize(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  // GetClientRect puts the left and top at 0, so right and bottom are already the width and
  // height.
  return {client.right, client.bottom};
}

// A control's place in its window's client area.
RECT ClientRectOf(HWND control) {
  // The rectangle comes in screen coordinates. MapWindowPoints takes it as two points, its
  // corners, which is why the count is 2, and moves both into the parent's client area.
  RECT place{};
  ::GetWindowRect(control, &place);
  ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

std::vector<std::string> ListLines(HWND list) {
  std::vector<std::string> lines;
  const auto count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring line(
        static_cast<std::size_t>(::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) +
            1,
        L'\0');
    ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()));
    // The control ends the text with a null inside the buffer. Converting from c_str() stops
    // there, so neither the null nor any spare room after it gets into the line.
    lines.push_back(WideToUtf8(line.c_str()));
  }
  return lines;
}

std::vector<std::string> ComboItems(HWND combo) {
  std::vector<std::string> items;
  const auto count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring item(static_cast<std::size_t>(
                          ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0)) +
                          1,
                      L'\0');
    ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(item.data()));
    // As in ListLines, the conversion stops at the null that CB_GETLBTEXT writes.
    items.push_back(WideToUtf8(item.c_str()));
  }
  return items;
}

template <std::size_t N>
std::vector<std::string> Texts(const std::array<std::string_view, N>& names) {
  // Makes owning strings in the table's order, so a comparison with ComboItems checks the order of
  // the entries as well as their texts.
  return {names.begin(), names.end()};
}

// Every control of `places` in `window`, at its place at the window's DPI.
void ExpectInPlace(HWND window, std::span<const ControlPlace> places) {
  const UINT dpi = DpiOf(window);
  for (const ControlPlace& e : places) {
    // The control is found by the id that belongs to its name in the table, so a table entry with
    // no control in the window fails here.
    HWND control = ::GetDlgItem(window, ControlId(e.name));
    // ASSERT leaves only this helper: the remaining places go unchecked, but the calling test
    // continues.
    ASSERT_NE(control, nullptr) << e.name;
    const RECT place = ClientRectOf(control);
    // Each edge and size is converted by itself. At 96 DPI List1 must stand 120 / 15 = 8 pixels
    // from the left and be 3615 / 15 = 241 pixels wide.
    EXPECT_EQ(place.left, TwipsToPixels(e.left, dpi)) << e.name;
    EXPECT_EQ(place.top, TwipsToPixels(e.top, dpi)) << e.name;
    EXPECT_EQ(place.right - place.left, TwipsToPixels(e.width, dpi)) << e.name;
    EXPECT_EQ(place.bottom - place.top, TwipsToPixels(e.height, dpi)) << e.name;
  }
}

// Positions count from 0 and include separators. The text keeps its "&", so a test can check the
// access key too.
std::string MenuText(HMENU menu, UINT position) {
  wchar_t text[64] = {};
  ::GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
  return WideToUtf8(text);
}

// The visible top-level windows of this thread of the class `name`.
int CountWindows(const wchar_t* name) {
  // The callback gets a single LPARAM, so the wanted name and the running count travel together in
  // one struct on this stack frame.
  struct Search {
    const wchar_t* name;
    int count = 0;
  } search{name};
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        auto* wanted = reinterpret_cast<Search*>(data);
        wchar_t found[64] = {};
        ::GetClassNameW(window, found, 64);
        if (wcscmp(found, wanted->name) == 0 && ::IsWindowVisible(window)) ++wanted->count;
        // TRUE keeps the enumeration going; stopping at the first match would hide a second window
        // of the class.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.count;
}

// Handles what is waiting, as the program's loop would between commands.
void PumpMessages() {
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // PeekMessageW has already taken the quit message out of the queue. It is posted again for
    // QuitPosted to find, and the loop must return at once, or it would fetch the same quit for
    // ever.
    if (message.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(message.wParam));  // for the test to see
      return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

// Activation reaches a window through the display server, at its own pace.
void ActivateAndWait(HWND window) {
  ::SetForegroundWindow(window);
  // Waits about two seconds at most, 100 rounds of 20 ms. Running out of time is no failure here;
  // the caller's own check of the focus reports it.
  for (int i = 0; i < 100; ++i) {
    PumpMessages();
    // The focus usually sits on a control and not on the window itself, so its top-level ancestor
    // is what gets compared.
    if (::GetFocus() != nullptr && ::GetAncestor(::GetFocus(), GA_ROOT) == window) return;
    ::Sleep(20);
  }
}

bool QuitPosted() {
  MSG message{};
  // Takes the quit message out and leaves other messages waiting, so a second call returns false
  // until another quit is posted.
  return ::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

class MainWindowWin32Test : public ::testing::Test {
 protected:
  MainWindowWin32Test() {
    // The path and the fakes replace the program's own surroundings: the working file lies in this
    // test's scratch folder, and the file dialogs and messages are answered by dialogs_.
    window_.emplace(env_, work_ / "output.tmp", &dialogs_);
    ::ShowWindow(window_->hwnd(), SW_SHOWNORMAL);
    PumpMessages();
  }
  ~MainWindowWin32Test() override {
    // The window has to go before the queue is cleared, since closing the last window is what
    // posts the quit message. Left to the member destructors, it would close after the call below.
    window_.reset();
    QuitPosted();  // the last window has gone: not for the next test
  }

  HWND Control(int id) {
    HWND control = ::GetDlgItem(window_->hwnd(), id);
    EXPECT_NE(control, nullptr) << id;
    return control;
  }
  // The command is sent, not posted, so its handler has run to the end, dialogs included, before
  // the queue is pumped. Scripted answers must therefore be in place before this call.
  void Command(int id) {
    ::SendMessageW(window_->hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    PumpMessages();
  }
  // Picks an entry of a drop-down list as the user would.
  void Pick(int id, int index) {
    // CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE that a
    // user's choice would cause is sent by hand. Without it the window would not learn of the new
    // entry. The index counts from 0.
    HWND combo = Control(id);
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageW(window_->hwnd(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(combo));
  }
  int Px(int twips) { return TwipsToPixels(twips, DpiOf(window_->hwnd())); }

  // These stand before window_ so that they are constructed first and destroyed after it: the
  // window is given env_, dialogs_ and a path inside work_.
  FakeEnv env_;
  FakeDialogs dialogs_;
  ScratchDir work_;
  std::optional<MainWindow> window_;
};

TEST_F(MainWindowWin32Test, CaptionListsAndStartUpChoices) {
  ASSERT_NE(window_->hwnd(), nullptr);
  EXPECT_EQ(TextOf(window_->hwnd()), "HW1/HW2 Quarvel");
  EXPECT_EQ(ClassOf(Control(List1)), "ListBox");
  EXPECT_EQ(ClassOf(Control(Combo1)), "ComboBox");
  EXPECT_EQ(ComboItems(Control(Combo1)), Texts(kBackgrounds));
  EXPECT_EQ(ComboItems(Control(Combo2)), Texts(kMusicTracks));
  // A drop-down list shows the picked entry as its text, and takes no typing.
  EXPECT_EQ(TextOf(Control(Combo1)), "black");
  EXPECT_EQ(TextOf(Control(Combo2)), "amb_01");
  // The two low style bits hold the kind of combo box: 1 is simple, 2 has a field to type in, and
  // 3 is CBS_DROPDOWNLIST. The whole value is compared because the kinds share bits.
  EXPECT_EQ(::GetWindowLongPtrW(Control(Combo1), GWL_STYLE) & 3, CBS_DROPDOWNLIST);
  EXPECT_EQ(::GetWindowLongPtrW(Control(Combo2), GWL_STYLE) & 3, CBS_DROPDOWNLIST);
  EXPECT_EQ(TextOf(Control(Label1)), "Background:");
  EXPECT_EQ(TextOf(Control(Label2)), "Music:");
  // This is the window text of the list box, not one of its entries; the list itself starts empty.
  EXPECT_EQ(TextOf(Control(List1)), "List1");
  EXPECT_TRUE(ListLines(Control(List1)).empty());
  // A sorting list box would put the summary lines in another order than the commands give them.
  EXPECT_EQ(::GetWindowLongPtrW(Control(List1), GWL_STYLE) & (LBS_SORT | LBS_MULTIPLESEL), 0);
}

TEST_F(MainWindowWin32Test, MenusWithAccessKeys) {
  HMENU bar = ::GetMenu(window_->hwnd());
  ASSERT_EQ(::GetMenuItemCount(bar), 2);
  EXPECT_EQ(MenuText(bar, 0), "&File");
  EXPECT_EQ(MenuText(bar, 1), "Help");
  HMENU file = ::GetSubMenu(bar, 0);
  // The separator counts as an item, so Exit stands at position 3 and the loop below skips 2.
  ASSERT_EQ(::GetMenuItemCount(file), 4);
  EXPECT_EQ(MenuText(file, 0), "&Open");
  EXPECT_EQ(::GetMenuItemID(file, 0), static_cast<UINT>(Mnu_Open));
  EXPECT_EQ(MenuText(file, 1), "&Convert");
  EXPECT_EQ(::GetMenuItemID(file, 1), static_cast<UINT>(Mnu_Convert));
  EXPECT_TRUE(::GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(MenuText(file, 3), "&Exit");
  HMENU help = ::GetSubMenu(bar, 1);
  ASSERT_EQ(::GetMenuItemCount(help), 1);
  EXPECT_EQ(MenuText(help, 0), "About");
  EXPECT_EQ(::GetMenuItemID(help, 0), static_cast<UINT>(Mnu_About));
  // Convert is enabled even before a level is open; choosing it then shows a message.
  for (UINT i : {0u, 1u, 3u}) {
    EXPECT_FALSE(::GetMenuState(file, i, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED));
  }
}

TEST_F(MainWindowWin32Test, FixedSizeAndControlsInPlaceAtTheWindowsDpi) {
  const SIZE client = ClientSize(window_->hwnd());
  EXPECT_EQ(client.cx, Px(kMainWindowClient.width));
  EXPECT_EQ(client.cy, Px(kMainWindowClient.height));
  // 3870 / 15 = 258 and 3225 / 15 = 215. The plain numbers check the table and the conversion
  // together, where the checks above would follow a mistake in either.
  if (DpiOf(window_->hwnd()) == 96) {
    EXPECT_EQ(client.cx, 258);
    EXPECT_EQ(client.cy, 215);
  }
  const auto style = ::GetWindowLongPtrW(window_->hwnd(), GWL_STYLE);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME) << "resizable";
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  ExpectInPlace(window_->hwnd(), kMainWindowPlaces);
}

TEST_F(MainWindowWin32Test, FocusMovesFromTheListToBothChoices) {
  HWND list = Control(List1);
  // GetFocus sees only this thread's focus and gives null while another thread's window is active,
  // so the window must be active before the focus is checked.
  ActivateAndWait(window_->hwnd());
  EXPECT_EQ(::GetFocus(), list);
  EXPECT_EQ(::GetNextDlgTabItem(window_->hwnd(), list, FALSE), Control(Combo1));
  EXPECT_EQ(::GetNextDlgTabItem(window_->hwnd(), Control(Combo1), FALSE), Control(Combo2));
  // The tab order wraps round from the last choice to the list, so these three controls are all
  // the stops there are.
  EXPECT_EQ(::GetNextDlgTabItem(window_->hwnd(), Control(Combo2), FALSE), list);
}

TEST_F(MainWindowWin32Test, OpenListsTheSummaryAndConvertSavesTheChosenScript) {
  const auto level = testing::SourceDir() / "examples" / "Duel" / "Duel.level";
  // Cyrillic and Polish letters in one path show that the name reaches the file system as Unicode,
  // whatever the system's code page.
  const auto saved = work_.path() / L"Карта" / L"Dueł.level";
  // The folder has to exist before the save; only the level file itself is left for Convert to
  // create.
  std::filesystem::create_directories(saved.parent_path());
  dialogs_.open_answers.push_back(level);
  Command(Mnu_Open);
  EXPECT_EQ(ListLines(Control(List1)),
            (std::vector<std::string>{"2 Starting points found", "5 Asteroids found",
                                      "2 Dust clouds found", "1 Nebulas found"}));
  EXPECT_TRUE(dialogs_.messages.empty());

  Pick(Combo1, 16);  // planet
  Pick(Combo2, 14);  // battle_01
  dialogs_.save_answers.push_back(saved);
  Command(Mnu_Convert);
  // The open before it added no message, so the one confirmation is the whole list.
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"Map Saved"});
  EXPECT_EQ(dialogs_.filters_asked,
            (std::vector<std::string>{"Homeworld Map (*.level)", "Homeworld2 Map (*.level)"}));

  // The same bytes as the commands give without any window.
  FakeDialogs headless_dialogs;
  MainWindowCommands headless(headless_dialogs, work_.path() / "headless.tmp");
  // Form_Load sets both choices to their defaults, so it must come before the two setters or it
  // would undo them.
  headless.Form_Load();
  headless.set_background("planet");
  headless.set_music("battle_01");
  headless_dialogs.open_answers.push_back(level);
  headless_dialogs.save_answers.push_back(work_.path() / "headless.level");
  headless.Mnu_Open_Click();
  headless.Mnu_Convert_Click();
  const std::string script = testing::ReadFile(saved);
  EXPECT_EQ(script, testing::ReadFile(work_.path() / "headless.level"));
  // Equal files alone would not show that the choice took effect, as both could have kept the
  // default "black".
  EXPECT_NE(script.find("loadBackground (\"planet\")"), std::string::npos);
}

TEST_F(MainWindowWin32Test, AFailedOpenSaysWhyAndACancelledOneClearsTheList) {
  dialogs_.open_answers.push_back(testing::SourceDir() / "examples" / "Duel" / "Duel.level");
  Command(Mnu_Open);
  ASSERT_EQ(ListLines(Control(List1)).size(), 4u);
  // An answer of nullopt is a cancelled dialog. Mnu_Open_Click starts a new open and reports the
  // changed list before it asks for a file, so cancelling leaves the list empty instead of
  // bringing back the old summary.
  dialogs_.open_answers.push_back(std::nullopt);
  Command(Mnu_Open);
  EXPECT_TRUE(ListLines(Control(List1)).empty());
  // The folder was never made, so the pass fails on the chosen file itself. Only then does
  // Mnu_Open_Click ask for the message with the whole path; a file found beside the level is named
  // alone.
  dialogs_.open_answers.push_back(work_.path() / L"Café" / L"Dueł.level");
  Command(Mnu_Open);
  // Named whole, so that the mistyped folder shows.
  EXPECT_EQ(dialogs_.messages,
            std::vector<std::string>{PathText(work_.path() / L"Café" / L"Dueł.level") +
                                     ": level file not found"});
}

// The window wires Convert to the commands' name rule and question.
TEST_F(MainWindowWin32Test, ConvertAddsTheExtensionAndAsksBeforeReplacing) {
  dialogs_.open_answers.push_back(testing::SourceDir() / "examples" / "Duel" / "Duel.level");
  Command(Mnu_Open);
  testing::WriteFile(work_.path() / "duel.level", "mine");
  // The typed "duel" becomes "duel.level", which exists, so Convert asks. After a No its loop asks
  // for a name again, and a cancelled dialog then ends the command with nothing written and no
  // message.
  dialogs_.save_answers.push_back(work_.path() / "duel");
  Command(Mnu_Convert);  // No, then cancelled
  EXPECT_EQ(dialogs_.questions,
            std::vector<std::string>{ReplaceQuestion(work_.path() / "duel.level")});
  EXPECT_EQ(testing::ReadFile(work_.path() / "duel.level"), "mine");
  EXPECT_TRUE(dialogs_.messages.empty());

  dialogs_.save_answers.push_back(work_.path() / "duel");
  dialogs_.yes_no_answers.push_back(true);
  Command(Mnu_Convert);
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"Map Saved"});
  EXPECT_NE(testing::ReadFile(work_.path() / "duel.level").find("function DetermChunk()"),
            std::string::npos);
  // The script went to the name with the extension and nowhere else.
  EXPECT_FALSE(std::filesystem::exists(work_.path() / "duel"));
}

// The enabled dialog of this thread: the one a modal loop now runs.
HWND ActiveDialog() {
  // A modal dialog disables its owner while it runs, so of several nested dialogs the enabled one
  // is innermost. "#32770" is the system's window class for dialogs, message boxes included. Null
  // means that no dialog is open yet.
  HWND found = nullptr;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        if (ClassOf(window) != "#32770" || !::IsWindowVisible(window) ||
            !::IsWindowEnabled(window)) {
          return TRUE;
        }
        *reinterpret_cast<HWND*>(data) = window;
        // FALSE stops the enumeration at the first match.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Answers the dialogs that this thread opens, one step each, from a thread
// timer that their modal loops run. A step is taken again until its dialog
// closes, as a file dialog may not take a name at once; it returns false
// for a dialog that it does not expect, which is then closed with a
// failure. Steps post their input, so that no modal loop runs inside the
// timer.
class DialogScript {
 public:
  using Step = std::function<bool(HWND dialog)>;
  explicit DialogScript(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {
    // A timer procedure gets no pointer of the caller's, so Tick finds its script through this
    // static member. Only one script may therefore live at a time.
    running_ = this;
    // With no window given, the system picks the timer's id, which the destructor needs to stop
    // it. Ticks arrive only while some loop on this thread dispatches messages, such as that of an
    // open dialog.
    timer_ = ::SetTimer(nullptr, 0, 50, &DialogScript::Tick);
  }
  ~DialogScript() {
    ::KillTimer(nullptr, timer_);
    running_ = nullptr;
  }
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;
  // A step leaves the queue when its dialog is first seen, so this says that each expected dialog
  // has appeared, not that the last one has closed.
  bool done() const { return steps_.empty(); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    // KillTimer does not take back a tick that is already in the queue, so one may still be
    // dispatched after the script has ended.
    if (running_ != nullptr) running_->Poll();
  }

  void Poll() {
    HWND dialog = ActiveDialog();
    if (dialog == nullptr) return;
    // A new window handle means a new dialog, which takes the next step. While the handle stays
    // the same, the step in hand is repeated. With no steps left step_ stays empty, and the dialog
    // counts as unexpected.
    if (dialog != current_) {
      current_ = dialog;
      step_ = nullptr;
      if (!steps_.empty()) {
        step_ = std::move(steps_.front());
        steps_.pop_front();
      }
    }
    // The count runs over the whole script and is not reset for each dialog. Up to 199 tries at 50
    // ms apart give the dialogs about ten seconds in all, so one that never closes cannot hang the
    // test run.
    if (step_ && ++ticks_ < 200 && step_(dialog)) return;
    ADD_FAILURE() << "an unexpected dialog: " << TextOf(dialog);
    step_ = [](HWND) { return true; };  // one failure for each
    // A message box with Yes and No takes no Cancel.
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
  }

  static inline DialogScript* running_ = nullptr;
  std::deque<Step> steps_;
  // Kept apart from the queue because the same step may run many times before its dialog closes.
  Step step_;
  HWND current_ = nullptr;
  UINT_PTR timer_ = 0;
  int ticks_ = 0;
};

struct YesNoCase {
  const char* what;
  // A plain function pointer, so the lambdas given for it can capture nothing and get the box as
  // their argument.
  void (*answer)(HWND box);
  bool yes;
};

void PressButton(HWND box, int id) {
  ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(box, id)));
}

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure,
// where it would otherwise print the struct's bytes.
void PrintTo(const YesNoCase& answer, std::ostream* out) { *out << answer.what; }

class MainWindowWin32YesNoBoxTest : public MainWindowWin32Test,
                                    public ::testing::WithParamInterface<YesNoCase> {};

TEST_P(MainWindowWin32YesNoBoxTest, NoIsTheDefaultAndYesMustBeChosen) {
  std::string text;
  std::string title;
  int default_button = 0;
  // The script must exist before AskYesNoBox is called, because that call blocks until the box is
  // answered, and the answer comes from the timer.
  DialogScript script({[&](HWND box) {
    if (::GetDlgItem(box, IDYES) == nullptr || ::GetDlgItem(box, IDNO) == nullptr) return false;
    // The step runs on each tick until the box closes. The title, once read, marks the first run
    // as done, so the box is read and answered only once.
    if (title.empty()) {
      text = TextOf(::GetDlgItem(box, 0xFFFF));  // a message box's text
      title = TextOf(box);
      for (int id : {IDYES, IDNO}) {
        // The low four bits of a button's style hold its type, so they are masked out before the
        // comparison.
        if ((::GetWindowLongPtrW(::GetDlgItem(box, id), GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON) {
          default_button = id;
        }
      }
      GetParam().answer(box);
    }
    return true;
  }});
  EXPECT_EQ(AskYesNoBox(window_->hwnd(), "x.level already exists.\nDo you want to replace it?"),
            GetParam().yes);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(text, "x.level already exists.\nDo you want to replace it?");
  EXPECT_EQ(title, "HW1/HW2 Quarvel");
  EXPECT_EQ(default_button, IDNO);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MainWindowWin32YesNoBoxTest,
    ::testing::Values(YesNoCase{"Enter",
                                [](HWND box) {
                                  HWND focus = ::GetFocus();
                                  // A key press goes to the focused control, as the keyboard would
                                  // send it, and to the box itself when the focus is elsewhere.
                                  // The box's loop then turns Enter into its default button, so
                                  // this case shows what the default answers.
                                  if (focus == nullptr || ::GetParent(focus) != box) focus = box;
                                  ::PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 0);
                                },
                                false},
                      YesNoCase{"No", [](HWND box) { PressButton(box, IDNO); }, false},
                      YesNoCase{"Yes", [](HWND box) { PressButton(box, IDYES); }, true}),
    [](const ::testing::TestParamInfo<YesNoCase>& row) { return std::string(row.param.what); });

// The system's save dialog takes the name as typed and asks nothing of its
// own: the commands add the extension and ask, about the name saved.
TEST_F(MainWindowWin32Test, TheSaveDialogTakesANameAsTypedAndAsksNothing) {
  testing::WriteFile(work_.path() / "duel.level", "mine");
  Win32Dialogs dialogs(window_->hwnd());
  // The first name is that of the existing file, where a system dialog might ask about replacing
  // it; the second has no extension, which a dialog might add.
  for (const std::filesystem::path& typed : {work_.path() / "duel.level", work_.path() / "duel"}) {
    // There is one step for one dialog: a question of the system's own would be a second dialog,
    // and the script would report it as unexpected.
    DialogScript script({[&typed](HWND dialog) {
      // The name field: a combo box in the Explorer-style dialog.
      HWND name = ::GetDlgItem(dialog, cmb13);
      if (name == nullptr) name = ::GetDlgItem(dialog, edt1);
      if (name == nullptr) return false;
      ::SetWindowTextW(name, typed.wstring().c_str());
      PressButton(dialog, IDOK);
      return true;
    }});
    const auto chosen = dialogs.AskSaveFile(kSaveFilter);
    EXPECT_TRUE(script.done());
    ASSERT_TRUE(chosen.has_value());
    // Comparing the whole file name shows that "duel" came back without an added ".level".
    EXPECT_EQ(chosen->filename(), typed.filename());
    EXPECT_EQ(testing::ReadFile(work_.path() / "duel.level"), "mine");
  }
}

TEST_F(MainWindowWin32Test, ConvertBeforeAnyOpenSaysSoWithoutAskingForAName) {
  Command(Mnu_Convert);
  // Mnu_Convert_Click looks for a completed open before it asks for a name, so no filter was
  // handed to a dialog.
  EXPECT_EQ(dialogs_.filters_asked.size(), 0u);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
}

TEST_F(MainWindowWin32Test, OneAboutWindowAtATime) {
  Command(Mnu_About);
  AboutWindow* about = window_->about_window();
  ASSERT_NE(about, nullptr);
  // The handle is kept because the window behind it is about to close, and the checks below must
  // still be able to ask about it.
  HWND first = about->hwnd();
  Command(Mnu_About);
  EXPECT_EQ(window_->about_window()->hwnd(), first);
  EXPECT_EQ(CountWindows(L"QuarvelfrmAbout"), 1);
  // The system destroys owned windows together with their owner. Having none is what lets the
  // About window outlive the main window.
  EXPECT_EQ(::GetWindow(first, GW_OWNER), nullptr);
  // Closed with OK, it is gone; the next About makes a new one.
  ::SendMessageW(::GetDlgItem(first, cmdOK), BM_CLICK, 0, 0);
  PumpMessages();
  EXPECT_FALSE(::IsWindow(first));
  EXPECT_EQ(CountWindows(L"QuarvelfrmAbout"), 0);
  Command(Mnu_About);
  EXPECT_EQ(CountWindows(L"QuarvelfrmAbout"), 1);
  // Esc closes it as well.
  ::SendMessageW(window_->about_window()->hwnd(), WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  PumpMessages();
  EXPECT_EQ(CountWindows(L"QuarvelfrmAbout"), 0);
}

TEST_F(MainWindowWin32Test, AboutContentsAndLayout) {
  Command(Mnu_About);
  HWND about = window_->about_window()->hwnd();
  const UINT dpi = DpiOf(about);
  // Uses the About window's own DPI, where the fixture's Px goes by the main window's.
  auto px = [dpi](int twips) { return TwipsToPixels(twips, dpi); };
  EXPECT_EQ(TextOf(about), "About");
  const SIZE client = ClientSize(about);
  EXPECT_EQ(client.cx, px(kAboutClient.width));
  EXPECT_EQ(client.cy, px(kAboutClient.height));
  if (dpi == 96) {
    // 5040 / 15 = 336 and 2700 / 15 = 180.
    EXPECT_EQ(client.cx, 336);
    EXPECT_EQ(client.cy, 180);
  }
  const auto style = ::GetWindowLongPtrW(about, GWL_STYLE);
  EXPECT_FALSE(style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_THICKFRAME));
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(::GetWindowLongPtrW(about, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) << "in the taskbar";

  EXPECT_EQ(TextOf(::GetDlgItem(about, lblTitle)), "HW1/HW2 Quarvel");
  EXPECT_EQ(TextOf(::GetDlgItem(about, lblVersion)), "Version " + std::string(kVersion));
  EXPECT_FALSE(TextOf(::GetDlgItem(about, lblDisclaimer)).empty());
  HWND ok = ::GetDlgItem(about, cmdOK);
  HWND sys_info = ::GetDlgItem(about, cmdSysInfo);
  EXPECT_EQ(TextOf(ok), "OK");
  EXPECT_EQ(::GetWindowLongPtrW(ok, GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
  EXPECT_EQ(TextOf(sys_info), "&System Info...");
  ActivateAndWait(about);
  EXPECT_EQ(::GetFocus(), ok);
  EXPECT_EQ(::GetNextDlgTabItem(about, ok, FALSE), sys_info);

  LOGFONTW title{};
  ::GetObjectW(
      reinterpret_cast<HFONT>(::SendMessageW(::GetDlgItem(about, lblTitle), WM_GETFONT, 0, 0)),
      sizeof title, &title);
  EXPECT_EQ(std::wstring(title.lfFaceName), L"Arial");
  EXPECT_EQ(title.lfWeight, FW_BOLD);
  // The size is 9.75 points, written as 975 hundredths, and an inch has 72 points, hence 7200. At
  // 96 DPI this gives 975 * 96 / 7200 = 13, so a height of -13; the minus sign asks for the height
  // of the characters and not of the whole cell.
  EXPECT_EQ(title.lfHeight, -::MulDiv(975, static_cast<int>(dpi), 7200));

  ExpectInPlace(about, kAboutPlaces);

  // The engraved rule: grey, with white below it, painted at both ends.
  ::UpdateWindow(about);
  // UpdateWindow has just made the window paint whatever was waiting, so the pixels read below are
  // those of the finished drawing.
  HDC dc = ::GetDC(about);
  for (const LinePlace& line : kAboutRule) {
    // The table writes colours as 0xRRGGBB, while a COLORREF keeps red in its lowest byte, so the
    // parts are taken out one by one.
    const COLORREF colour =
        RGB((line.colour >> 16) & 0xFF, (line.colour >> 8) & 0xFF, line.colour & 0xFF);
    // GDI's LineTo leaves out the last point of a line, so the pixel at x2 is the one a plain
    // drawing would miss. At 96 DPI the grey line lies at y = 1605 / 15 = 107 and the white one at
    // 1620 / 15 = 108.
    for (int x : {line.x1, line.x2}) {
      EXPECT_EQ(::GetPixel(dc, px(x), px(line.y1)), colour) << line.index << " at " << x;
    }
  }
  ::ReleaseDC(about, dc);
}

TEST_F(MainWindowWin32Test, SystemInfoUnavailableShowsTheMessageAndTheAboutWindowStays) {
  Command(Mnu_About);
  AboutWindow* about = window_->about_window();
  std::vector<std::string> messages;
  // The text goes to this vector, so the click returns without a message box that someone would
  // have to answer.
  about->set_show_message([&](std::string_view text) { messages.emplace_back(text); });
  ::SendMessageW(::GetDlgItem(about->hwnd(), cmdSysInfo), BM_CLICK, 0, 0);
  EXPECT_EQ(messages, std::vector<std::string>{"System Information Is Unavailable At This Time"});
  EXPECT_TRUE(::IsWindowVisible(about->hwnd()));

  // The About window is already open when the program appears, so this also shows that the click
  // looks it up anew.
  env_.system_information_program = "C:\\tools\\msinfo32.exe";
  env_.startable_programs.insert("C:\\tools\\msinfo32.exe");
  ::SendMessageW(::GetDlgItem(about->hwnd(), cmdSysInfo), BM_CLICK, 0, 0);
  EXPECT_EQ(env_.started.size(), 1u);
  // Still the one message from the first click: a program that starts adds none.
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(MainWindowWin32Test, TheProgramEndsWhenItsLastWindowCloses) {
  Command(Mnu_About);
  HWND about = window_->about_window()->hwnd();
  // Both windows must be counted at the start, or the quit checks below would prove nothing.
  ASSERT_EQ(OpenTopWindows(), 2);
  // Exit closes the main window; the About window stays, and so does the
  // program.
  Command(Mnu_Exit);
  // The MainWindow object outlives its native window and gives a null handle from here on.
  EXPECT_EQ(window_->hwnd(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(about));
  // Command has already pumped the queue, but PumpMessages posts a quit again when it meets one,
  // so an early quit would still be seen here.
  EXPECT_FALSE(QuitPosted());
  ::DestroyWindow(about);
  EXPECT_TRUE(QuitPosted());
  EXPECT_EQ(OpenTopWindows(), 0);
}

}  // namespace
}  // namespace quarvel::ui::win32
