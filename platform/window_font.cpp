#include "platform/window_font.h"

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
  // A fixed list: asking the font database which families are installed would load it
  // at start-up, which a batch run, showing no text, never needs. Missing families are
  // skipped when a font is matched, and for a machine with none of them the system's
  // font fallback still finds a face with Japanese glyphs.
  QStringList result;
  for (const char* name : kPreferredFamilies) {
    result << QString::fromUtf8(name);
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
