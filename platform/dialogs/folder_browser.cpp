#include "platform/dialogs/folder_browser.h"

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "platform/dialogs/file_dialog_look.h"
#include "platform/file_names/file_name_bytes.h"

namespace notarex {

namespace {

// Names for a screen reader of the parts of Qt's dialog that have none of their own
// (its buttons are named by Qt, in Japanese through Qt's translations).
void NameDialogParts(QFileDialog& dialog) {
  const struct {
    const char* objectName;
    const char* accessibleName;
  } kParts[] = {
      {"lookInCombo", "場所"},        {"sidebar", "よく使う場所"},
      {"listView", "フォルダの一覧"}, {"treeView", "フォルダの一覧"},
      {"fileNameEdit", "フォルダ名"}, {"fileTypeCombo", "表示する種類"},
  };
  for (const auto& part : kParts) {
    if (auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(part.objectName))) {
      widget->setAccessibleName(QString::fromUtf8(part.accessibleName));
      // Qt gives a combo box's current text as its name on Linux (a label names it
      // there); the description carries what it is.
      widget->setAccessibleDescription(QString::fromUtf8(part.accessibleName));
    }
  }
  dialog.setAccessibleName(dialog.windowTitle());
}

}  // namespace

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
  NameDialogParts(dialog);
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
