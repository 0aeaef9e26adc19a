#pragma once

class QFileDialog;

namespace notarex {

// Widens the columns of the detail view of Qt's own file dialog and its sidebar so that
// every column header, every sidebar entry and the entries of every column but the names
// are shown whole in the dialog's font (Japanese headers such as "サイズ" and "種類" are
// wider than the Latin samples Qt measures its columns by). The name column gives up
// what the others need, down to the width of its header; nothing else is narrowed.
// Does nothing for a desktop's native dialog, which has no widgets.
void FitFileDialogTexts(QFileDialog& dialog);

// Runs FitFileDialogTexts on `dialog` each time it is shown, when its widgets and fonts
// are final and before it is drawn, and again whenever its list has read a folder.
void FitFileDialogTextsWhenShown(QFileDialog& dialog);

}  // namespace notarex
