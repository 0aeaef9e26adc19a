/*
 * Turns a request into a configured Qt dialog, runs it modally and gives back the chosen names as
 * bytes. Names go through the file-name conversions in both directions, while title, filter and
 * suffix are plain UTF-8.
 */
#include "platform/dialogs/file_chooser.h"

#include <QFileDialog>

#include "platform/dialogs/byte_name_file_dialog.h"
#include "platform/dialogs/file_dialog_look.h"
#include "platform/file_names/file_name_bytes.h"

namespace notarex {

std::optional<std::vector<std::string>> QtFileChooser::ChooseFiles(
    QWidget* owner, const FileChooserRequest& request) {
  ByteNameFileDialog dialog(owner, QString::fromUtf8(request.title));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog.setNameFilter(QString::fromUtf8(request.qtFilter));
  if (!request.defaultSuffix.empty()) {
    dialog.setDefaultSuffix(QString::fromUtf8(request.defaultSuffix));
  }
  if (!request.initialFolder.empty()) {
    dialog.setDirectory(FileNameText(request.initialFolder));
  }
  // Comes after the folder, since selecting a file by its full path also moves the dialog to that
  // file's folder.
  if (!request.initialFile.empty()) {
    dialog.selectFile(FileNameText(request.initialFile));
  }
  // Must precede exec(), as the fitting is triggered by the dialog being shown.
  FitFileDialogTextsWhenShown(dialog);
  if (dialog.exec() != QDialog::Accepted) {
    return std::nullopt;
  }
  std::vector<std::string> files;
  for (const QString& file : dialog.selectedFiles()) {
    files.push_back(FileNameBytes(file));
  }
  return files;
}

}  // namespace notarex
