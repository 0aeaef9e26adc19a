#include <QStringList>

#include "platform/look/window_font.h"

namespace notarex {

QStringList WindowFontSubstitutes() {
  // The same face under its English name (a Windows in another language lists it so),
  // then the metric-compatible IPA faces and their relatives that Wine takes from its
  // host, then the Japanese interface faces that Windows itself brings.
  static const char* const kFamilies[] = {
      "MS PGothic",       "IPAPGothic",   "IPA Pゴシック", "VL PGothic",
      "Noto Sans CJK JP", "Noto Sans JP", "TakaoPGothic",  "IPAGothic",
      "Meiryo UI",        "Yu Gothic UI", "MS UI Gothic",
  };
  QStringList result;
  for (const char* name : kFamilies) {
    result << QString::fromUtf8(name);
  }
  return result;
}

}  // namespace notarex
