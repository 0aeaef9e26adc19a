#include "platform/folder_browser.h"

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "platform/file_dialog_look.h"
#include "platform/file_name_bytes.h"

namespace notarex {

std::optional<std::string> QtFolderBrowser::Browse(QWidget* owner, const std::string& title,
                                                   const std::string& root) {
  // The browser is owned by the owner's top-level window; make sure that window exists
  // so the dialog can be placed over it.
  QWidget* parent = owner != nullptr ? owner->window() : nullptr;
  if (parent != nullptr) {
    parent->winId();
  }

  // Qt's own dialog rather than the desktop's: the same look, title and checks
  // everywhere, and the window font of the program.
  QFileDialog dialog(parent, QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog |
                    QFileDialog::DontResolveSymlinks);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Set again after the modes: an empty title stays empty instead of Qt's default caption.
  dialog.setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  if (!root.empty()) {
    // Opening the browser in the folder selects it: confirming at once gives `root`.
    dialog.setDirectory(FileNameText(root));
  }

  notarex::FitFileDialogTextsWhenShown(dialog);
  if (dialog.exec() != QDialog::Accepted) {
    return std::nullopt;
  }
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) {
    return std::nullopt;
  }
  return EncodedFileName(chosen.first());
}

std::shared_ptr<FolderBrowser> MakeQtFolderBrowser() {
  return std::make_shared<QtFolderBrowser>();
}

}  // namespace notarex
