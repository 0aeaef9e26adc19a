/*
 * Turns the component's fields into a chooser request and stores a confirmed choice back in them,
 * so the next Execute opens with the last file preselected.
 */
#include "ui/open_dialog.h"

#include <QWidget>
#include <utility>

#include "ui/path_text.h"

namespace notarex {

TOpenDialog::TOpenDialog(QWidget* owner, notarex::FileChooser& chooser)
    : QObject(owner), owner_(owner), chooser_(chooser) {}

bool TOpenDialog::Execute() {
  notarex::FileChooserRequest request;
  request.title = Title;
  request.qtFilter = QtFilter;
  request.initialFolder = InitialDir;
  request.initialFile = FileName;
  request.defaultSuffix = DefaultExt;
  request.multiSelect = MultiSelect;
  auto chosen = chooser_.ChooseFiles(owner_, request);
  // An empty choice counts as a cancel, which also keeps Files.front() below valid.
  if (!chosen || chosen->empty()) {
    return false;
  }
  Files.clear();
  for (std::string& file : *chosen) {
    Files.push_back(NativeSeparators(std::move(file)));
  }
  FileName = Files.front();
  return true;
}

}  // namespace notarex
