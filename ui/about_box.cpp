#include "ui/about_box.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

#include "platform/look/window_font.h"
#include "ui/frame_centring.h"
#include "ui/main_icon.h"

namespace notarex {

namespace {

const char kCaption[] = "バージョン情報";
const char kProductName[] = "notarex実行ツール Ver5.03";
const char kCopyright[] = "Copyright (C) 2026 notarex runner";
const char kHomePage[] = "https://notarex-runner.invalid/";
const char kEMail[] = "developers@notarex-runner.invalid";

// Places a label at (left, top) and sizes it to its text, as an auto-sized label does.
void PlaceAutoSized(QLabel* label, int left, int top) {
  const QFontMetrics metrics(label->font());
  label->setGeometry(left, top, metrics.horizontalAdvance(label->text()), metrics.height());
}

// The device pixel ratio of the picture MainIconPixmap gives for a screen's ratio.
qreal PictureRatio(qreal screenRatio) {
  return screenRatio <= 1.0 ? 1.0 : screenRatio;
}

}  // namespace

TReadOnlyLine::TReadOnlyLine(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
  setReadOnly(true);
  setFrame(false);
  setFont(WindowFont());
  setContextMenuPolicy(Qt::DefaultContextMenu);  // offers Copy and Select All
  QPalette colours = palette();
  colours.setColor(QPalette::Base, colours.color(QPalette::Button));
  setPalette(colours);
}

void TReadOnlyLine::focusInEvent(QFocusEvent* event) {
  // QLineEdit selects all text when the focus arrives by Tab or a shortcut; these lines
  // keep whatever selection they had.
  QFocusEvent plain(event->type(), Qt::OtherFocusReason);
  QLineEdit::focusInEvent(&plain);
  event->setAccepted(plain.isAccepted());
}

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  InstallFontSubstitutions();
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QString::fromUtf8(kCaption));
  setAccessibleName(QString::fromUtf8(kCaption));
  setFont(WindowFont());
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::Button));
  setPalette(colours);
  setFixedSize(322, 108);

  ProductName = new QLabel(QString::fromUtf8(kProductName), this);
  ProductName->setObjectName(QStringLiteral("ProductName"));
  QFont bold = WindowFont();
  bold.setBold(true);
  ProductName->setFont(bold);
  ProductName->setGeometry(48, 16, 165, 12);  // sized to its text when shown

  Copyright = new QLabel(QString::fromUtf8(kCopyright), this);
  Copyright->setObjectName(QStringLiteral("Copyright"));
  Copyright->setFont(WindowFont());
  Copyright->setGeometry(48, 32, 177, 12);  // sized to its text when shown

  // A lowered box two pixels high: a horizontal rule across the box.
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  Bevel1->setLineWidth(1);
  Bevel1->setGeometry(0, 48, 321, 2);

  ProgramIcon = new QLabel(this);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setScaledContents(true);
  ProgramIcon->setPixmap(MainIconPixmap());
  ProgramIcon->setGeometry(8, 8, 32, 32);
  ProgramIcon->setAccessibleName(QString::fromUtf8("notarex実行ツールのアイコン"));

  // The address lines get their texts when the box is first shown (see setVisible).
  HomePage = new TReadOnlyLine(QString(), this);
  HomePage->setObjectName(QStringLiteral("HomePage"));
  HomePage->setGeometry(48, 56, 265, 12);
  HomePage->setAccessibleName(QString::fromUtf8("ホームページ"));

  EMail = new TReadOnlyLine(QString(), this);
  EMail->setObjectName(QStringLiteral("EMail"));
  EMail->setGeometry(48, 72, 265, 12);
  EMail->setAccessibleName(QString::fromUtf8("電子メール"));

  // An empty sunken strip along the bottom edge.
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setGeometry(0, height() - 18, width(), 18);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(248, 12, 66, 25);
  OKButton->setDefault(true);
  OKButton->setAccessibleName(QStringLiteral("OK"));
  OKButton->setAccessibleDescription(QString::fromUtf8("バージョン情報を閉じます"));
  connect(OKButton, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

  // Only the two text lines and the button take the focus, in this order.
  for (QWidget* passive : {static_cast<QWidget*>(ProductName), static_cast<QWidget*>(Copyright),
                           static_cast<QWidget*>(Bevel1), static_cast<QWidget*>(ProgramIcon),
                           static_cast<QWidget*>(Panel1)}) {
    passive->setFocusPolicy(Qt::NoFocus);
  }
  HomePage->setFocusPolicy(Qt::StrongFocus);
  EMail->setFocusPolicy(Qt::StrongFocus);
  OKButton->setFocusPolicy(Qt::StrongFocus);
  setTabOrder(HomePage, EMail);
  setTabOrder(EMail, OKButton);

  // Centred on the screen by its outer frame, title bar included.
  centring_ = new FrameCentring(this);
}

void TAboutBox::setVisible(bool visible) {
  if (visible && !isVisible()) {
    // Laying out a text loads the fonts, which takes a while: the texts are put in place
    // only when the box is first shown, since a batch run creates it but never shows it.
    if (HomePage->text().isEmpty()) {
      HomePage->setText(QString::fromUtf8(kHomePage));
      EMail->setText(QString::fromUtf8(kEMail));
    }
    // The picture for the screen's scaling, sharp at every scale.
    if (ProgramIcon->pixmap().devicePixelRatio() != PictureRatio(devicePixelRatioF())) {
      ProgramIcon->setPixmap(MainIconPixmap(devicePixelRatioF()));
    }
    // Every display starts alike: no selection, text from its start, focus on the
    // first line, the box in the middle of the screen.
    for (TReadOnlyLine* line : {HomePage, EMail}) {
      line->deselect();
      line->home(false);
    }
    HomePage->setFocus(Qt::OtherFocusReason);
    // The labels size themselves to their text.
    PlaceAutoSized(ProductName, 48, 16);
    PlaceAutoSized(Copyright, 48, 32);
    centring_->Centre();
  }
  QDialog::setVisible(visible);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  // The box has no cancel button: Escape does not close it (Enter and the title bar do).
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace notarex
