#include "platform/window_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

// Metric-compatible replacements first (Debian's fonts-ipafont-gothic), then other
// proportional Japanese gothic faces commonly installed.
const char* const kPreferredFamilies[] = {
    "IPAPGothic",         "IPA Pゴシック", "VL PGothic", "Noto Sans CJK JP",    "Noto Sans JP",
    "Source Han Sans JP", "TakaoPGothic",  "IPAGothic",  "Droid Sans Fallback",
};

}  // namespace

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

QStringList WindowFontSubstitutes() {
  QStringList result;
  const QStringList installed = QFontDatabase::families();
  for (const char* name : kPreferredFamilies) {
    const QString family = QString::fromUtf8(name);
    if (installed.contains(family, Qt::CaseInsensitive) && !result.contains(family)) {
      result << family;
    }
  }
  for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese)) {
    if (!result.contains(family, Qt::CaseInsensitive)) {
      result << family;
    }
  }
  return result;
}

void InstallFontSubstitutions() {
  static bool installed = false;
  if (installed) {
    return;
  }
  installed = true;
  QFont::insertSubstitutions(WindowFontFamily(), WindowFontSubstitutes());
}
