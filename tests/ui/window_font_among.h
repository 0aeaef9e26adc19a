#pragma once

#include <QString>
#include <QStringList>

#include "platform/look/window_font.h"

// What the font tests expect the window font to be drawn in.

namespace notarex {

// The family that the window font is drawn in on a system whose font database holds the
// families `installed`: WindowFontFamily() itself when installed, else the first
// installed of WindowFontSubstitutes(), else WindowFontFamily() (left to the system's
// fallback). Case is ignored.
inline QString WindowFontFamilyAmong(const QStringList& installed) {
  const auto has = [&installed](const QString& family) {
    return installed.contains(family, Qt::CaseInsensitive);
  };
  if (has(WindowFontFamily())) {
    return WindowFontFamily();
  }
  for (const QString& substitute : WindowFontSubstitutes()) {
    if (has(substitute)) {
      return substitute;
    }
  }
  return WindowFontFamily();
}

}  // namespace notarex
