/*
 * Builds one application-modal QMessageBox per call, waits for it to close and reduces the way it
 * closed to an Ok or Cancel answer.
 */
#include "platform/dialogs/qt_message_boxes.h"

#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include "core/text/line_breaks.h"

namespace notarex {

namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

MessageAnswer QtMessageBoxes::Show(std::string_view text, std::string_view caption,
                                   MessageButtons buttons) {
  QMessageBox box(parent_.data());
  box.setIcon(QMessageBox::NoIcon);
  box.setWindowTitle(FromUtf8(caption));
  // Left to itself, Qt guesses the format and would render text that looks like HTML as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(FromUtf8(ToUnixLineBreaks(text)));
  box.setWindowModality(Qt::ApplicationModal);
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  QPushButton* cancel = nullptr;
  if (buttons == MessageButtons::OkCancel) {
    cancel = box.addButton(QMessageBox::Cancel);
    box.setEscapeButton(cancel);
  } else {
    box.setEscapeButton(ok);
  }
  box.setDefaultButton(ok);
  box.exec();
  if (buttons == MessageButtons::Ok) {
    return MessageAnswer::Ok;  // however the box was closed
  }
  // Escape and the window's close button count as a click on the escape button, so both end up
  // here as Cancel.
  return box.clickedButton() == ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

}  // namespace notarex
