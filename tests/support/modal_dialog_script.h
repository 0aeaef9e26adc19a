#pragma once

// Answers a modal dialog from a test: polls the event loop that the dialog's exec()
// runs until a visible dialog of type `Dialog` is there, then hands it to `act`. A
// dialog that never opens, or one that `act` leaves open, fails the test and is closed,
// so a script that misses its dialog fails at once instead of hanging the test run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

namespace notarex::testing {

namespace detail {

template <typename Dialog>
Dialog* VisibleDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<Dialog*>(widget); dialog != nullptr && dialog->isVisible()) {
      return dialog;
    }
  }
  return nullptr;
}

inline void CloseAnyModalDialog() {
  if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
    dialog->reject();
  }
}

template <typename Dialog>
void PollForDialog(std::function<void(Dialog*)> act, int triesLeft) {
  QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
    Dialog* dialog = VisibleDialog<Dialog>();
    if (dialog == nullptr) {
      if (triesLeft > 0) {
        PollForDialog<Dialog>(std::move(act), triesLeft - 1);
      } else {
        ADD_FAILURE() << "the expected dialog never opened";
        CloseAnyModalDialog();
      }
      return;
    }
    QPointer<Dialog> guard(dialog);
    act(dialog);
    QTimer::singleShot(2000, [guard] {
      if (guard != nullptr && guard->isVisible()) {
        ADD_FAILURE() << "the script left its dialog open";
        guard->reject();
      }
    });
  });
}

}  // namespace detail

// Waits up to about five seconds for the dialog.
template <typename Dialog>
void WhenDialogOpens(std::function<void(Dialog*)> act) {
  detail::PollForDialog<Dialog>(std::move(act), 500);
}

}  // namespace notarex::testing
