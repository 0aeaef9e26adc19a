#pragma once

#include <QFileDialog>

namespace notarex {

// Qt's file dialog that also accepts an existing file whose name is not valid UTF-8:
// Qt's own check looks for the decoded name (U+FFFD in place of the bad bytes), which
// names no file, and would refuse it with "File not found".
class ByteNameFileDialog : public QFileDialog {
  Q_OBJECT

 public:
  using QFileDialog::QFileDialog;

  void accept() override;
};

}  // namespace notarex
