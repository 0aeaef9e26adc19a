#pragma once

#include "core/settings/settings.h"
#include "ui/main_window_layout.h"

namespace notarex {

// The options of the settings as the main window's components hold them (OutputFolder in
// FolderDlg2, notarexPath in OpenDialog2, the flags and Scale in menu marks).

// Puts the options of `settings` into their components; a Scale that is no note-name
// item's position (IsScale) marks the first, MMCnvx0.
void ShowOptions(const notarex::Settings& settings, const TForm1Components& ui);

// The options as their components hold them; the bounds keep their defaults.
notarex::Settings ShownOptions(const TForm1Components& ui);

// The note-name index: the position of the marked item among kNoteNameFields (0 for
// MMCnvx0 ... kHighestScale).
int MarkedScale(const TForm1Components& ui);

}  // namespace notarex
