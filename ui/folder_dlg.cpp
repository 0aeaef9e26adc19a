#include "ui/folder_dlg.h"

#include <QWidget>
#include <algorithm>
#include <utility>

#include "ui/path_text.h"

namespace notarex {

TFolderDlg::TFolderDlg(QWidget* owner, std::shared_ptr<FolderBrowser> browser)
    : QObject(owner), browser_(browser ? std::move(browser) : MakeQtFolderBrowser()) {}

QWidget* TFolderDlg::Owner() const {
  return qobject_cast<QWidget*>(parent());
}

bool TFolderDlg::Execute() {
  std::optional<std::string> chosen = browser_->Browse(Owner(), Title, Root);
  if (chosen) {
    // A path ends at its first NUL byte.
    chosen->erase(std::min(chosen->find('\0'), chosen->size()));
  }
  // The callers rely on true only together with a folder path.
  if (!chosen || chosen->empty()) {
    FolderName.clear();
    return false;
  }
  FolderName = NativeSeparators(std::move(*chosen));
  return true;
}

}  // namespace notarex
