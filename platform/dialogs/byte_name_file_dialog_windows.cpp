#include "platform/dialogs/byte_name_file_dialog.h"

namespace notarex {

void ByteNameFileDialog::accept() {
  // Every name the system lists is a name Qt can look for: Qt's own check holds.
  QFileDialog::accept();
}

}  // namespace notarex
