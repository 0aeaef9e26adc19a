/*
 * Looks up the selected files by their names' bytes and, when Qt's encoding of a name would differ
 * from those bytes, closes the dialog without Qt's own check.
 */
#include "platform/dialogs/byte_name_file_dialog.h"

#include <QStringList>
#include <filesystem>
#include <system_error>

#include "platform/file_names/file_name_bytes.h"

namespace notarex {

void ByteNameFileDialog::accept() {
  const QStringList files = selectedFiles();
  const bool choosesExistingFiles =
      fileMode() == QFileDialog::ExistingFile || fileMode() == QFileDialog::ExistingFiles;
  // Stays false for an empty selection and for the other file modes, which are left to Qt.
  bool allFilesExist = choosesExistingFiles && !files.isEmpty();
  bool someNameNeedsItsBytes = false;
  for (const QString& file : files) {
    const std::string bytes = FileNameBytes(file);
    std::error_code error;
    // With the error code, a path that cannot be examined counts as not existing instead of
    // throwing.
    allFilesExist = allFilesExist && std::filesystem::is_regular_file(bytes, error);
    someNameNeedsItsBytes = someNameNeedsItsBytes || EncodedFileName(file) != bytes;
  }
  if (allFilesExist && someNameNeedsItsBytes) {
    // Calling the base of QFileDialog skips its lookup under the decoded names.
    QDialog::accept();
    return;
  }
  QFileDialog::accept();
}

}  // namespace notarex
