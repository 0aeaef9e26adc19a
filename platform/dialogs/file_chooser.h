#pragma once

#include <optional>
#include <string>
#include <vector>

class QWidget;

// The seam for the open-file dialogs. Paths are byte strings; filters are in Qt's
// form ("Description (*.a *.b)").

namespace notarex {

struct FileChooserRequest {
  std::string title;
  std::string qtFilter;
  std::string initialFolder;  // empty: the dialog's own choice
  std::string initialFile;    // preselected file; empty: an empty name box
  std::string defaultSuffix;  // without the dot; empty: none
  bool multiSelect = false;
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // Shows the modal dialog over `owner`. The chosen existing files in the dialog's
  // order, or nothing when the user cancelled.
  virtual std::optional<std::vector<std::string>> ChooseFiles(
      QWidget* owner, const FileChooserRequest& request) = 0;
};

// The desktop's open-file dialog (QFileDialog). The chosen files keep their names' bytes,
// also where those are not valid UTF-8.
class QtFileChooser : public FileChooser {
 public:
  std::optional<std::vector<std::string>> ChooseFiles(QWidget* owner,
                                                      const FileChooserRequest& request) override;
};

}  // namespace notarex
