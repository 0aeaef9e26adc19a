#include <QStringList>

#include "platform/look/window_font.h"

namespace notarex {

QStringList WindowFontSubstitutes() {
  // Metric-compatible replacements first (Debian's fonts-ipafont-gothic), then other
  // proportional Japanese gothic faces commonly installed.
  static const char* const kFamilies[] = {
      "IPAPGothic",         "IPA Pゴシック", "VL PGothic", "Noto Sans CJK JP",    "Noto Sans JP",
      "Source Han Sans JP", "TakaoPGothic",  "IPAGothic",  "Droid Sans Fallback",
  };
  QStringList result;
  for (const char* name : kFamilies) {
    result << QString::fromUtf8(name);
  }
  return result;
}

}  // namespace notarex
