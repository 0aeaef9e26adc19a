// A request to end closes open dialogs and message boxes as their Escape key would, and
// every one opened afterwards as soon as it shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "platform/dialogs/qt_message_boxes.h"
#include "platform/session/ending_request.h"

namespace notarex {
namespace {

// Runs `open` (which opens a modal dialog and returns when it closes), with a request to
// end made once the event loop runs inside it when `requestInside`; a safety limit closes
// every dialog after 10 s so that a failing test ends. Returns whether the dialog closed
// before that limit.
bool ClosedByRequest(EndingRequest& ending, const std::function<void()>& open,
                     bool requestInside = true) {
  bool limitReached = false;
  if (requestInside) {
    QTimer::singleShot(0, qApp, [&ending] { ending.Request(); });
  }
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [&limitReached] {
    limitReached = true;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->reject();
      }
    }
  });
  limit.start(10000);
  open();
  return !limitReached;
}

TEST(EndingRequestTest, OpenDialogClosesAtOnce) {
  EndingRequest ending;
  QDialog dialog;
  EXPECT_TRUE(ClosedByRequest(ending, [&dialog] { EXPECT_EQ(dialog.exec(), QDialog::Rejected); }));
  EXPECT_FALSE(dialog.isVisible());
}

TEST(EndingRequestTest, OpenQuestionTakesTheEscapeAnswer) {
  EndingRequest ending;
  QtMessageBoxes boxes;
  MessageAnswer answer = MessageAnswer::Ok;
  EXPECT_TRUE(ClosedByRequest(
      ending, [&] { answer = boxes.Show("question", "caption", MessageButtons::OkCancel); }));
  EXPECT_EQ(answer, MessageAnswer::Cancel);
}

TEST(EndingRequestTest, DialogsOpenedAfterTheRequestCloseAtOnce) {
  EndingRequest ending;
  ending.Request();
  EXPECT_TRUE(ending.IsRequested());
  // Each opens after the request; without it, the safety limit would close them.
  QFileDialog fileDialog;
  EXPECT_TRUE(ClosedByRequest(
      ending, [&fileDialog] { fileDialog.exec(); }, false));
  QMessageBox error(QMessageBox::Critical, "caption", "text", QMessageBox::Ok);
  EXPECT_TRUE(ClosedByRequest(
      ending, [&error] { error.exec(); }, false));
}

}  // namespace
}  // namespace notarex
