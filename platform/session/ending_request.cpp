#include "platform/session/ending_request.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace notarex {

namespace {

// Closes `dialog` as Escape or the title bar's close button would; a dialog that refuses
// to close that way (a message box without an Escape button) is rejected.
void CloseDialog(QDialog* dialog) {
  if (dialog->isVisible() && !dialog->close()) {
    dialog->reject();
  }
}

}  // namespace

EndingRequest::EndingRequest(QObject* parent) : QObject(parent) {}

EndingRequest::~EndingRequest() {
  if (requested_ && qApp != nullptr) {
    qApp->removeEventFilter(this);
  }
}

void EndingRequest::Request() {
  if (!requested_) {
    requested_ = true;
    qApp->installEventFilter(this);
  }
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
      CloseDialog(dialog);
    }
  }
}

bool EndingRequest::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog != nullptr && dialog->isWindow()) {
      // A dialog run by exec() is shown before its loop starts; closing it from that
      // loop lets exec() return.
      QMetaObject::invokeMethod(
          dialog,
          [guard = QPointer<QDialog>(dialog)] {
            if (guard != nullptr) {
              CloseDialog(guard);
            }
          },
          Qt::QueuedConnection);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace notarex
