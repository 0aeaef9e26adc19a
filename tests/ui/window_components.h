#pragma once

// Finding a window's components by name, and dropping files on the main window, with
// events sent directly (no QTest: the same on every system).

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <stdexcept>
#include <string>

#include "ui/main_window.h"

namespace notarex::testing {

// The component of `window` named `name` (its object name); throws when there is none, so
// that the test fails there.
template <typename Component = QAction>
Component* Find(const QObject& window, const char* name) {
  auto* found = window.findChild<Component*>(QString::fromLatin1(name));
  if (found == nullptr) {
    throw std::runtime_error(std::string("no component named ") + name);
  }
  return found;
}

// Sends a drag-enter and a drop of `urls` over the list, as a file manager does.
inline void DropOnWindow(TForm1& form, const QList<QUrl>& urls) {
  QMimeData mime;
  mime.setUrls(urls);
  const QPointF at = Find<QListWidget>(form, "ListBox1")->mapTo(&form, QPoint(20, 20));
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.windowHandle(), &enter);
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.windowHandle(), &drop);
}

}  // namespace notarex::testing
