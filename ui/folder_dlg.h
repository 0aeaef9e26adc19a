#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "platform/dialogs/folder_browser.h"

class QWidget;

namespace notarex {

// A folder chooser component owned by a window: Execute() shows the folder browser over
// the owner's window and keeps the folder picked in FolderName.
class TFolderDlg : public QObject {
  Q_OBJECT

 public:
  // `owner` must be a widget; it owns the component and its window owns the browser.
  // `browser` is the browser shown by Execute(); by default the platform's own.
  explicit TFolderDlg(QWidget* owner, std::shared_ptr<FolderBrowser> browser = nullptr);

  // Shows the browser modally. True: the user confirmed a folder, now in FolderName as
  // the browser gave it with the system's separators ("\" on Windows; no trailing
  // delimiter added). False: the user cancelled or closed the browser, and FolderName is
  // empty.
  bool Execute();

  QWidget* Owner() const;

  // Plain data: an assignment has no side effect. All three are empty after construction.
  std::string Title;       // the browser's title
  std::string Root;        // folder selected when the browser opens; empty: none
  std::string FolderName;  // the result of the last Execute, also the caller's store

 private:
  std::shared_ptr<FolderBrowser> browser_;
};

}  // namespace notarex
