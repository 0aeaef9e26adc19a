#include "platform/look/window_font.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QWidget>

namespace notarex {

namespace {

// The names that stand for "the default sans-serif face" rather than for a face chosen
// by the desktop: Qt's generic Unix theme reports "Sans Serif", fontconfig's aliases
// are "sans-serif" and "sans", and Qt falls back to "Helvetica" without any theme.
const char* const kGenericFamilies[] = {
    "sans serif", "sans-serif", "sans", "helvetica", "system-ui", "ui-sans-serif",
};

// Applies the application font when the first window is polished, then removes itself.
class ApplicationFontInstaller : public QObject {
 public:
  using QObject::QObject;

 protected:
  // The font is decided when the first window is shown (a main window or dialog shown,
  // a menu popping up), at its polish where that comes with the showing, else at its
  // show event. Hidden windows are polished too (on the message loop's first turn, and
  // with the window they belong to), and the widgets inside windows as soon as they are
  // made: a run that shows nothing never decides the font.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType() || !static_cast<QWidget*>(watched)->isWindow()) {
      return false;
    }
    const bool showing = (event->type() == QEvent::Polish &&
                          !static_cast<QWidget*>(watched)->testAttribute(Qt::WA_WState_Hidden)) ||
                         event->type() == QEvent::Show;
    if (showing) {
      qApp->removeEventFilter(this);
      ApplyApplicationFont();
      deleteLater();
    }
    return false;
  }
};

}  // namespace

QStringList WindowFontSubstitutes() {
  static const char* const kFamilies[] = {
#ifdef _WIN32
      // The same face under its English name (a Windows in another language lists it
      // so), then the metric-compatible IPA faces and their relatives that Wine takes
      // from its host, then the Japanese interface faces that Windows itself brings.
      "MS PGothic",       "IPAPGothic",   "IPA Pゴシック", "VL PGothic",
      "Noto Sans CJK JP", "Noto Sans JP", "TakaoPGothic",  "IPAGothic",
      "Meiryo UI",        "Yu Gothic UI", "MS UI Gothic",
#else
      // Metric-compatible replacements first (Debian's fonts-ipafont-gothic), then other
      // proportional Japanese gothic faces commonly installed.
      "IPAPGothic",         "IPA Pゴシック", "VL PGothic", "Noto Sans CJK JP",    "Noto Sans JP",
      "Source Han Sans JP", "TakaoPGothic",  "IPAGothic",  "Droid Sans Fallback",
#endif
  };
  QStringList result;
  for (const char* name : kFamilies) {
    result << QString::fromUtf8(name);
  }
  return result;
}

QString WindowFontFamily() {
  return QString::fromUtf8("ＭＳ Ｐゴシック");
}

QFont WindowFont() {
  QFont font(WindowFontFamily());
  font.setPixelSize(12);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  return font;
}

void InstallFontSubstitutions() {
  static bool installed = false;
  if (installed) {
    return;
  }
  installed = true;
  QFont::insertSubstitutions(WindowFontFamily(), WindowFontSubstitutes());
}

bool IsGenericFontFamily(const QString& family) {
  const QString name = family.trimmed().toLower();
  if (name.isEmpty()) {
    return true;
  }
  for (const char* generic : kGenericFamilies) {
    if (name == QLatin1String(generic)) {
      return true;
    }
  }
  return false;
}

QFont ApplicationFont(const QFont& desktopFont) {
  if (!IsGenericFontFamily(desktopFont.family())) {
    return desktopFont;
  }
  // Only the family changes: size, weight and the rendering hints stay the desktop's.
  QFont font = desktopFont;
  font.setFamilies({WindowFontFamily()});
  font.setStyleHint(QFont::SansSerif);
  return font;
}

void ApplyApplicationFont() {
  InstallFontSubstitutions();
  const QFont desktopFont = QApplication::font();
  if (!IsGenericFontFamily(desktopFont.family())) {
    return;
  }
  QApplication::setFont(ApplicationFont(desktopFont));
  // Before the message loop runs, Qt leaves the widgets that exist on their old font;
  // they take the new one as they would later on.
  for (QWidget* widget : QApplication::allWidgets()) {
    QEvent change(QEvent::ApplicationFontChange);
    QCoreApplication::sendEvent(widget, &change);
  }
}

void InstallApplicationFont() {
  static bool installed = false;
  if (installed || qApp == nullptr) {
    return;
  }
  installed = true;
  qApp->installEventFilter(new ApplicationFontInstaller(qApp));
}

}  // namespace notarex
