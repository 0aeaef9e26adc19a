#pragma once

#include <QFileDialog>

namespace notarex {

// Qt's file dialog that also accepts existing files whose names are not valid UTF-8 (on
// Linux), which Qt's own check looks for under their decoded names and refuses as "File
// not found". On Windows every name is valid UTF-16 and Qt's check holds as it is.
class ByteNameFileDialog : public QFileDialog {
  Q_OBJECT

 public:
  using QFileDialog::QFileDialog;

#ifndef _WIN32
  // byte_name_file_dialog_posix.cpp; on Windows Qt's own accept() holds.
  void accept() override;
#endif
};

}  // namespace notarex
