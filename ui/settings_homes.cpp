/*
 * Moves option values between a Settings object and the main window's components, which hold them
 * in between. ShowOptions and ShownOptions cover the same six fields, so a new option needs a line
 * in both. The components must already be built.
 */
#include "ui/settings_homes.h"

#include <QAction>
#include <cstddef>

#include "ui/folder_dlg.h"
#include "ui/open_dialog.h"

namespace notarex {

void ShowOptions(const notarex::Settings& settings, const TForm1Components& ui) {
  ui.FolderDlg2->FolderName = settings.outputFolder;
  ui.OpenDialog2->FileName = settings.notarexPath;
  ui.MMStayOnTop->setChecked(settings.stayOnTop);
  ui.MMCnvClose->setChecked(settings.autoClose);
  ui.MMIconCnv->setChecked(settings.iconCnv);
  // The range check precedes the cast because -1 as std::size_t would index far outside
  // kNoteNameFields.
  const std::size_t position =
      IsScale(settings.scale) ? static_cast<std::size_t>(settings.scale) : 0;
  (ui.*kNoteNameFields[position])->setChecked(true);
}

notarex::Settings ShownOptions(const TForm1Components& ui) {
  notarex::Settings settings;
  settings.outputFolder = ui.FolderDlg2->FolderName;
  settings.notarexPath = ui.OpenDialog2->FileName;
  settings.stayOnTop = ui.MMStayOnTop->isChecked();
  settings.autoClose = ui.MMCnvClose->isChecked();
  settings.iconCnv = ui.MMIconCnv->isChecked();
  settings.scale = MarkedScale(ui);
  return settings;
}

int MarkedScale(const TForm1Components& ui) {
  // With several items marked, the lowest position wins.
  for (std::size_t position = 0; position < kNoteNameItems.size(); ++position) {
    if ((ui.*kNoteNameFields[position])->isChecked()) {
      return static_cast<int>(position);
    }
  }
  return 0;
}

}  // namespace notarex
