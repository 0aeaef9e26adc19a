/*
 * Builds the text of an error message and shows it in a critical message box that blocks the
 * caller until it is closed.
 */
#include "platform/dialogs/error_box.h"

#include <QMessageBox>
#include <QString>

#include "core/launch/application_title.h"

namespace notarex {

namespace {

QString FromUtf8(std::string_view text) {
  // The size is passed because a string_view need not end in a NUL.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::string StandardErrorText(std::string_view message) {
  std::string text(message);
  text += '.';
  return text;
}

void ShowStandardErrorBox(QWidget* parent, std::string_view message) {
  const std::string text = StandardErrorText(message);
  QMessageBox box(QMessageBox::Critical, FromUtf8(kApplicationTitle), FromUtf8(text),
                  QMessageBox::Ok, parent);
  // Otherwise Qt would guess the format, and a message that looks like HTML would be shown as rich
  // text.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace notarex
