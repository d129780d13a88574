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
  setFixedSize(Twips(kAboutClient.width), Twips(kAboutClient.height));

  auto* Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setPixmap(DrawLogo());
  Image1->setScaledContents(true);  // stretched to the box, proportions and all
  PlaceInTwips(Image1, PlaceOf(kAboutPlaces, "Image1"));

  QLabel* lblTitle = Label(this, "lblTitle", ToQString(kApplicationTitle));
  lblTitle->setFont(Arial(true));
  SetTextColour(lblTitle, Qt::black);
  PlaceInTwips(lblTitle, PlaceOf(kAboutPlaces, "lblTitle"));

  QLabel* lblVersion = Label(this, "lblVersion", ToQString(VersionLine()));
  lblVersion->setFont(Arial(false));
  PlaceInTwips(lblVersion, PlaceOf(kAboutPlaces, "lblVersion"));

  QLabel* lblDisclaimer = Label(this, "lblDisclaimer", ToQString(kCreditLine));
  lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblDisclaimer->setWordWrap(true);
  SetTextColour(lblDisclaimer, Qt::black);
  PlaceInTwips(lblDisclaimer, PlaceOf(kAboutPlaces, "lblDisclaimer"));

  // The engraved rule, each line a strip from its start to its end included.
  for (const LinePlace& line : kAboutRule) {
    auto* strip = new RuleLine(this, QColor::fromRgb(line.colour), line.index);
    strip->setGeometry(Twips(line.x1), Twips(line.y1), Twips(line.x2) - Twips(line.x1) + 1,
                       line.border_width);
  }

  auto* cmdOK = new QPushButton("OK", this);
  cmdOK->setObjectName("cmdOK");
  cmdOK->setDefault(true);
  cmdOK->setAutoDefault(true);
  PlaceInTwips(cmdOK, PlaceOf(kAboutPlaces, "cmdOK"));
  auto* cmdSysInfo = new QPushButton("&System Info...", this);
  cmdSysInfo->setObjectName("cmdSysInfo");
  cmdSysInfo->setAutoDefault(false);
  PlaceInTwips(cmdSysInfo, PlaceOf(kAboutPlaces, "cmdSysInfo"));
  QWidget::setTabOrder(cmdOK, cmdSysInfo);
  cmdOK->setFocus();

  // Esc rejects a QDialog, which closes it like OK does.
  connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);
  connect(cmdSysInfo, &QPushButton::clicked, this, &AboutDialog::systemInformation);

  show_message_ = [this](std::string_view text) { ShowMessageBox(this, text); };
}

void AboutDialog::systemInformation() { StartSysInfo(env_, show_message_); }

}  // namespace quarvel::ui
