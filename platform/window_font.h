#pragma once

#include <QFont>
#include <QString>

// The font of all windows: "ＭＳ Ｐゴシック", characters 12 pixels high (at 96 dpi),
// regular. The family does not exist on Linux; InstallFontSubstitutions() maps it to
// IPAPGothic, which has the same metrics, and then to any installed Japanese font.

// The family name the windows ask for.
QString WindowFontFamily();

// The window font. Its pixel size is in logical pixels, so it grows with the screen's
// scale factor like every other layout measure.
QFont WindowFont();

// The families tried, in order, in place of WindowFontFamily(): IPAPGothic and its
// relatives first, then every installed family that supports Japanese.
// Needs a QGuiApplication (it asks the font database).
QStringList WindowFontSubstitutes();

// Registers WindowFontSubstitutes() for WindowFontFamily() with QFont. Call once at
// start-up after the QApplication exists; later calls do nothing.
void InstallFontSubstitutions();
