/*
 * Builds the main window's menus and controls and passes what the user does on to commands_. Menu
 * clicks call its Mnu_ methods, a new choice in either box is written into it at once, and the
 * list's lines come back through the callback set in the constructor. Questions to the user go
 * through the WindowDialogs interface, so a caller can put its own in place of the Qt ones. The
 * constructor's order counts: menus, controls, callback, then loading the first values.
 */
#include "ui/qt/main_window.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>

#include "conversion/script_choices.h"
#include "ui/qt/about_dialog.h"
#include "ui/qt/artwork.h"
#include "ui/qt/message_box.h"
#include "ui/qt/twips.h"

namespace quarvel::ui {
namespace {

// The system's file dialogs and message boxes.
class QtDialogs : public WindowDialogs {
 public:
  explicit QtDialogs(QWidget* parent) : parent_(parent) {}

  std::optional<std::filesystem::path> AskOpenFile(std::string_view filter) override {
    return Ask(QFileDialog::AcceptOpen, filter);
  }
  std::optional<std::filesystem::path> AskSaveFile(std::string_view filter) override {
    return Ask(QFileDialog::AcceptSave, filter);
  }
  void ShowMessage(std::string_view text) override { ShowMessageBox(parent_, text); }
  bool AskYesNo(std::string_view question) override { return AskYesNoBox(parent_, question); }

 private:
  // The system's default title, no folder, no default suffix; a name typed
  // for a file that does not exist is taken as well. The commands add
  // ".level" and ask before replacing a file, so the dialog asks nothing:
  // it would ask about the name as typed, not the one saved.
  std::optional<std::filesystem::path> Ask(QFileDialog::AcceptMode mode, std::string_view filter) {
    QFileDialog dialog(parent_, QString(), QString(), ToQString(filter));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return std::nullopt;  // cancelled
    }
    // Going through UTF-16 keeps non-ASCII names whole where narrow paths use another encoding.
    return std::filesystem::path(dialog.selectedFiles().front().toStdU16String());
  }

  QWidget* parent_;
};

template <std::size_t N>
QComboBox* ChoiceList(QWidget* parent, const char* name,
                      const std::array<std::string_view, N>& choices) {
  // The parent deletes the box. Adding the first item already makes it current and sends
  // currentTextChanged, so BuildControls connects that signal only after the boxes are filled.
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setEditable(false);
  for (std::string_view choice : choices) combo->addItem(ToQString(choice));
  return combo;
}

// The layout was drawn for the small classic dialog font; a larger desktop
// default would clip "Background:", so such a label takes a smaller size.
void FitText(QLabel* label) {
  QFont font = label->font();
  // Goes down by half a point until the text fits, so 9 becomes 8.5, then 8, and stops at 6 even
  // if the text is still too wide. A font set in pixels reports a point size of -1 and stays as it
  // is.
  while (font.pointSizeF() > 6 &&
         QFontMetrics(font).horizontalAdvance(label->text()) > label->width()) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
  }
  label->setFont(font);
}

}  // namespace

// qt_dialogs_ is declared ahead of commands_, so it is made first and destroyed last; commands_ is
// built on it when the caller gives no dialogs. QtDialogs just stores `this`, since the window is
// not fully built yet.
MainWindow::MainWindow(platform::Env& env, std::filesystem::path working_file,
                       WindowDialogs* dialogs)
    : env_(env),
      qt_dialogs_(dialogs == nullptr ? std::make_unique<QtDialogs>(this) : nullptr),
      commands_(dialogs != nullptr ? *dialogs : *qt_dialogs_, std::move(working_file)) {
  setObjectName("Form1");
  setWindowTitle(ToQString(kApplicationTitle));
  setWindowIcon(ApplicationIcon());
  // A fixed single border: minimize and close, no maximize.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  BuildMenus();
  BuildControls();
  // ShowListLines needs summary_list_, so this follows BuildControls; it precedes Form_Load so
  // that a list change during loading would be shown.
  commands_.set_list_changed([this] { ShowListLines(); });
  Form_Load();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildControls() {
  auto* client = new QWidget(this);
  client->setFixedSize(Twips(kMainWindowClient.width), Twips(kMainWindowClient.height));

  setCentralWidget(client);

  summary_list_ = new QListWidget(client);
  summary_list_->setObjectName("List1");
  summary_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  summary_list_->setSortingEnabled(false);
  PlaceInTwips(summary_list_, PlaceOf(kMainWindowPlaces, "List1"));

  background_label_ = new QLabel("Background:", client);
  background_label_->setObjectName("Label1");
  PlaceInTwips(background_label_, PlaceOf(kMainWindowPlaces, "Label1"));
  background_box_ = ChoiceList(client, "Combo1", kBackgrounds);
  PlaceInTwips(background_box_, PlaceOf(kMainWindowPlaces, "Combo1"));

  music_label_ = new QLabel("Music:", client);
  music_label_->setObjectName("Label2");
  PlaceInTwips(music_label_, PlaceOf(kMainWindowPlaces, "Label2"));
  music_box_ = ChoiceList(client, "Combo2", kMusicTracks);
  PlaceInTwips(music_box_, PlaceOf(kMainWindowPlaces, "Combo2"));

  // FitText compares with the width that PlaceInTwips gave the label, so it has to come after it.
  // The second label copies the resulting font to match the first.
  FitText(background_label_);
  music_label_->setFont(background_label_->font());
  QWidget::setTabOrder(summary_list_, background_box_);
  QWidget::setTabOrder(background_box_, music_box_);
  summary_list_->setFocus();

  // This signal also follows changes made by code, so setCurrentText in Form_Load writes the value
  // straight back into commands_.
  connect(background_box_, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { commands_.set_background(text.toStdString()); });
  connect(music_box_, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { commands_.set_music(text.toStdString()); });
  // The menu bar takes its height from the window, so it is added to the client's. BuildMenus must
  // have run, or the hint would not count the menus.
  setFixedSize(client->width(), client->height() + menuBar()->sizeHint().height());
}

void MainWindow::BuildMenus() {
  QMenu* Mnu_File = menuBar()->addMenu("&File");
  Mnu_File->setObjectName("Mnu_File");
  QAction* Mnu_Open = Mnu_File->addAction("&Open");
  Mnu_Open->setObjectName("Mnu_Open");
  QAction* Mnu_Convert = Mnu_File->addAction("&Convert");
  Mnu_Convert->setObjectName("Mnu_Convert");
  QAction* tiret = Mnu_File->addSeparator();
  tiret->setObjectName("tiret");
  QAction* Mnu_Exit = Mnu_File->addAction("&Exit");
  Mnu_Exit->setObjectName("Mnu_Exit");
  QMenu* Mnu_Help = menuBar()->addMenu("Help");
  Mnu_Help->setObjectName("Mnu_Help");
  QAction* Mnu_About = Mnu_Help->addAction("About");
  Mnu_About->setObjectName("Mnu_About");

  connect(Mnu_Open, &QAction::triggered, this, &MainWindow::open);
  connect(Mnu_Convert, &QAction::triggered, this, &MainWindow::convert);
  connect(Mnu_Exit, &QAction::triggered, this, &QWidget::close);
  connect(Mnu_About, &QAction::triggered, this, &MainWindow::about);
}

void MainWindow::Form_Load() {
  commands_.Form_Load();
  // A text that is not among the entries leaves the current choice unchanged.
  background_box_->setCurrentText(ToQString(commands_.background()));
  music_box_->setCurrentText(ToQString(commands_.music()));
}

void MainWindow::ShowListLines() {
  summary_list_->clear();
  for (const std::string& line : commands_.list_lines()) summary_list_->addItem(ToQString(line));
  // Paints now instead of at the next turn of the event loop, which a running command holds up.
  summary_list_->repaint();
}

void MainWindow::open() { commands_.Mnu_Open_Click(); }

void MainWindow::convert() { commands_.Mnu_Convert_Click(); }

// about_ is a QPointer and turns null by itself when the dialog is deleted, so one test covers
// both the first call and a call after closing. If the dialog is still open, it is brought to the
// front.
void MainWindow::about() {
  // One About dialog at a time, without an owner; a closed one is gone and
  // the next About makes it afresh.
  if (about_ == nullptr) about_ = new AboutDialog(env_);
  about_->show();
  about_->raise();
  about_->activateWindow();
}

}  // namespace quarvel::ui
