/*
 * Carries the options between a Settings value and the components that hold them. ShowOptions
 * writes six options and ShownOptions reads the same six back, so a new option has to be added to
 * both.
 */
#include "ui/settings_homes.h"

#include <QAction>
#include <array>

#include "ui/folder_dlg.h"
#include "ui/open_dialog.h"

namespace notarex {

namespace {

// The position in this array is the scale's number, so the order must not change.
std::array<QAction*, 3> ScaleItems(const TForm1Components& ui) {
  return {ui.MMCnvx0, ui.MMCnvx1, ui.MMCnvx2};
}

}  // namespace

void ShowOptions(const notarex::Settings& settings, const TForm1Components& ui) {
  ui.FolderDlg2->FolderName = settings.outputFolder;
  ui.OpenDialog2->FileName = settings.notarexPath;
  ui.MMStayOnTop->setChecked(settings.stayOnTop);
  ui.MMCnvClose->setChecked(settings.autoClose);
  ui.MMIconCnv->setChecked(settings.iconCnv);
  const std::array<QAction*, 3> scaleItems = ScaleItems(ui);
  // A scale of 3 or -1 fails this test before it can index the array. Marking one item is enough,
  // as the exclusive group unmarks the others.
  const bool known = settings.scale >= 0 && settings.scale < static_cast<int>(scaleItems.size());
  scaleItems[known ? static_cast<std::size_t>(settings.scale) : 0]->setChecked(true);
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
  const std::array<QAction*, 3> scaleItems = ScaleItems(ui);
  for (std::size_t index = 0; index < scaleItems.size(); ++index) {
    if (scaleItems[index]->isChecked()) {
      return static_cast<int>(index);
    }
  }
  return 0;
}

}  // namespace notarex
