#pragma once

#include <QFileDialog>

namespace notarex {

// Qt's file dialog that also accepts existing files whose names are not valid UTF-8, which
// Qt's own check looks for under their decoded names and refuses as "File not found".
class ByteNameFileDialog : public QFileDialog {
  Q_OBJECT

 public:
  using QFileDialog::QFileDialog;

  void accept() override;
};

}  // namespace notarex
