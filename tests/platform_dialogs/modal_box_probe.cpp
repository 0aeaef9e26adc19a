#include "tests/platform_dialogs/modal_box_probe.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace notarex::box_probe {

namespace {

// Polls for the box on the event loop that the box's exec() runs; gives up (and so
// lets the test fail instead of hang) after many tries.
void Poll(SeenBox& seen, std::function<void(QMessageBox&)> answer, int triesLeft) {
  QTimer::singleShot(triesLeft > 0 ? 10 : 0, [&seen, answer = std::move(answer), triesLeft] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
      if (triesLeft > 0) {
        Poll(seen, answer, triesLeft - 1);
      } else {
        ADD_FAILURE() << "no modal message box opened";
      }
      return;
    }
    seen.seen = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.textFormat = box->textFormat();
    seen.icon = box->icon();
    seen.buttons.clear();
    for (QAbstractButton* button : box->buttons()) {
      seen.buttons.push_back(box->standardButton(button));
    }
    seen.defaultButton = box->defaultButton() != nullptr ? box->standardButton(box->defaultButton())
                                                         : QMessageBox::NoButton;
    seen.parent = box->parentWidget();
    seen.modality = box->windowModality();
    answer(*box);
    // An answer that did not close the box fails the test instead of hanging it.
    QTimer::singleShot(2000, box, [box] {
      if (box->isVisible()) {
        ADD_FAILURE() << "the answer did not close the box";
        box->done(QMessageBox::Cancel);
      }
    });
  });
}

}  // namespace

void WhenBoxOpens(SeenBox& seen, std::function<void(QMessageBox&)> answer) {
  Poll(seen, std::move(answer), 500);
}

void PressKey(QMessageBox& box, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&box, &press);
}

void Click(QMessageBox& box, QMessageBox::StandardButton button) {
  QAbstractButton* target = box.button(button);
  ASSERT_NE(target, nullptr);
  target->click();
}

}  // namespace notarex::box_probe
