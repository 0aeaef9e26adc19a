#pragma once

#include "core/settings/settings.h"
#include "ui/main_window_layout.h"

namespace notarex {

// The options of the settings as the main window's components hold them (OutputFolder in
// FolderDlg2, notarexPath in OpenDialog2, the flags and Scale in menu marks).

// Puts the options of `settings` into their components; a Scale outside 0..2 marks MMCnvx0.
void ShowOptions(const notarex::Settings& settings, const TForm1Components& ui);

// The options as their components hold them; the bounds keep their defaults.
notarex::Settings ShownOptions(const TForm1Components& ui);

// The note-name index: 0, 1 or 2 for the marked item among MMCnvx0, MMCnvx1, MMCnvx2.
int MarkedScale(const TForm1Components& ui);

}  // namespace notarex
