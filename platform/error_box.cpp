/*
 * Reports a failure text to the installed hook or, with none set, in a modal critical box; both
 * get their text from StandardErrorText.
 */
#include "error_box.h"

#include <QMessageBox>
#include <QString>
#include <utility>

#include "core/application_title.h"

namespace notarex {

namespace {

ErrorBoxHook& Hook() {
  // Built on first use, so it is ready even for a hook set during static initialisation.
  static ErrorBoxHook hook;
  return hook;
}

QString FromUtf8(std::string_view text) {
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
  if (Hook()) {
    // A hooked run creates no QMessageBox and so does not wait in exec().
    Hook()(text);
    return;
  }
  QMessageBox box(QMessageBox::Critical, FromUtf8(kApplicationTitle), FromUtf8(text),
                  QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

ErrorBoxHook SetErrorBoxHookForTesting(ErrorBoxHook hook) {
  return std::exchange(Hook(), std::move(hook));
}

}  // namespace notarex
