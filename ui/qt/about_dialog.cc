#include "ui/qt/about_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ui/commands/main_window_commands.h"
#include "ui/commands/system_info.h"
#include "ui/qt/artwork.h"
#include "ui/qt/message_box.h"
#include "ui/qt/twips.h"

namespace quarvel::ui {
namespace {

// One line of the engraved rule: a strip filled with its colour.
class RuleLine : public QWidget {
 public:
  RuleLine(QWidget* parent, QColor colour, int index) : QWidget(parent), colour_(colour) {
    setObjectName("Line1");
    setProperty("index", index);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), colour_);
  }

 private:
  QColor colour_;
};

QFont Arial(bool bold) {
  QFont font("Arial");
  font.setPointSizeF(9.75);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  return font;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

void SetTextColour(QWidget* widget, QColor colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

}  // namespace

AboutDialog::AboutDialog(platform::Env& env) : QDialog(nullptr), env_(env) {
  setObjectName("frmAbout");
  setWindowTitle("About");
  setWindowIcon(ApplicationIcon());
  // A fixed dialog border with a close button only, kept out of the taskbar.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  // A tool window would not keep the program running on its own.
  setAttribute(Qt::WA_QuitOnClose, true);
  setModal(false);
  setFixedSize(Twips(5040), Twips(2700));

  auto* Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setPixmap(DrawLogo());
  Image1->setScaledContents(true);  // stretched to the box, proportions and all
  PlaceInTwips(Image1, 120, 120, 855, 735);

  QLabel* lblTitle = Label(this, "lblTitle", ToQString(kApplicationTitle));
  lblTitle->setFont(Arial(true));
  SetTextColour(lblTitle, Qt::black);
  PlaceInTwips(lblTitle, 1080, 120, 3885, 240);

  QLabel* lblVersion = Label(this, "lblVersion", ToQString(VersionLine()));
  lblVersion->setFont(Arial(false));
  PlaceInTwips(lblVersion, 1080, 600, 3885, 225);

  QLabel* lblDisclaimer = Label(this, "lblDisclaimer", ToQString(kCreditLine));
  lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblDisclaimer->setWordWrap(true);
  SetTextColour(lblDisclaimer, Qt::black);
  PlaceInTwips(lblDisclaimer, 255, 1785, 3030, 825);

  // The engraved rule: grey one pixel high, white two pixels high below it.
  auto* grey = new RuleLine(this, QColor(128, 128, 128), 1);
  grey->setGeometry(Twips(90), Twips(1605), Twips(4899) - Twips(90) + 1, 1);
  auto* white = new RuleLine(this, Qt::white, 0);
  white->setGeometry(Twips(105), Twips(1620), Twips(4899) - Twips(105) + 1, 2);

  auto* cmdOK = new QPushButton("OK", this);
  cmdOK->setObjectName("cmdOK");
  cmdOK->setDefault(true);
  cmdOK->setAutoDefault(true);
  PlaceInTwips(cmdOK, 3525, 1785, 1260, 345);
  auto* cmdSysInfo = new QPushButton("&System Info...", this);
  cmdSysInfo->setObjectName("cmdSysInfo");
  cmdSysInfo->setAutoDefault(false);
  PlaceInTwips(cmdSysInfo, 3540, 2235, 1245, 345);
  QWidget::setTabOrder(cmdOK, cmdSysInfo);
  cmdOK->setFocus();

  // Esc rejects a QDialog, which closes it like OK does.
  connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);
  connect(cmdSysInfo, &QPushButton::clicked, this, &AboutDialog::systemInformation);

  show_message_ = [this](std::string_view text) { ShowMessageBox(this, text); };
}

void AboutDialog::systemInformation() { StartSysInfo(env_, show_message_); }

}  // namespace quarvel::ui
