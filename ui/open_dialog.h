#pragma once

#include <QObject>
#include <string>
#include <vector>

#include "platform/dialogs/file_chooser.h"

class QWidget;

namespace notarex {

// An open-file dialog component: its settings and its result stay in the component
// between uses, as the window's state.
class TOpenDialog : public QObject {
  Q_OBJECT

 public:
  TOpenDialog(QWidget* owner, notarex::FileChooser& chooser);

  std::string Title;
  std::string Filter;    // the filter text as the window keeps it
  std::string QtFilter;  // the same filter in the form the dialog shows
  std::string DefaultExt;
  std::string InitialDir;
  std::string FileName;            // the (first) chosen file; preselected when the dialog opens
  std::vector<std::string> Files;  // every chosen file of the last confirmed dialog
  bool MultiSelect = false;

  // Shows the dialog. On OK, FileName and Files hold the choice, with the system's
  // separators ("\" on Windows); on cancel nothing changes.
  bool Execute();

 private:
  QWidget* owner_;
  notarex::FileChooser& chooser_;
};

}  // namespace notarex
