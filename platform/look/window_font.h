#pragma once

#include <QFont>
#include <QString>

namespace notarex {

// The font of all windows: "ＭＳ Ｐゴシック", characters 12 pixels high (at 96 dpi),
// regular. A Japanese Windows has that family and uses it. Where it is missing (Linux,
// Wine, a Windows without Japanese fonts) InstallFontSubstitutions() maps it to the
// faces of WindowFontSubstitutes(): IPAPGothic, which has the same metrics, and then
// other Japanese gothic faces.

// The family name the windows ask for.
QString WindowFontFamily();

// The window font. Its pixel size is in logical pixels, so it grows with the screen's
// scale factor like every other layout measure.
QFont WindowFont();

// The families tried, in order, in place of WindowFontFamily(), for this system: on
// Windows the family's English name "MS PGothic" first, then IPAPGothic and its
// relatives (the faces Wine finds on its host), then the Japanese faces of Windows
// itself; on Linux IPAPGothic and its relatives, then other Japanese gothic faces. A
// fixed list that never asks the font database (a batch run shows no text and never
// loads it); a machine with none of them relies on the system's font fallback.
QStringList WindowFontSubstitutes();

// Registers WindowFontSubstitutes() for WindowFontFamily() with QFont. Call once at
// start-up after the QApplication exists; later calls do nothing.
void InstallFontSubstitutions();

// True when `family` is one of the generic names ("Sans Serif", "sans-serif", "Sans",
// "Helvetica", "system-ui", or none at all) that Qt's platform layers report when the
// desktop configures no font of its own. Case is ignored.
bool IsGenericFontFamily(const QString& family);

// The font of the surfaces that carry no font of their own (menus, message boxes, the
// file and folder dialogs), given the font that the desktop gives the application.
// A desktop font naming a real family is kept as it is. A generic one becomes the window
// font's family, a proportional Japanese gothic for Japanese and Latin text alike, at
// the desktop font's size.
QFont ApplicationFont(const QFont& desktopFont);

// Sets ApplicationFont(QApplication::font()) as the application font at once, for the
// widgets that exist already too, unless the desktop sets a font of its own. Needs a
// QApplication.
void ApplyApplicationFont();

// Arranges for ApplyApplicationFont() to run when the first window (a top-level widget:
// main window, menu, dialog, message box) is polished, before it is first laid out or
// shown. Until then nothing about fonts is looked at, so start-up and a batch run that
// shows nothing do no font work for it. Call once after the QApplication exists; later
// calls do nothing.
void InstallApplicationFont();

}  // namespace notarex
