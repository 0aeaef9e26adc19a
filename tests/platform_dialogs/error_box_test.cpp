/*
 * Shows the standard error box with and without an owner window and compares what the probe
 * recorded while it was open. The answer is registered before the call, since the key press that
 * closes the box has to come from inside the box's own event loop.
 */
#include "platform/dialogs/error_box.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <vector>

#include "tests/platform_dialogs/modal_box_probe.h"

namespace notarex {
namespace {

using box_probe::PressKey;
using box_probe::SeenBox;
using box_probe::WhenBoxOpens;

TEST(StandardErrorBoxTest, ShowsMessageWithFullStopTitleErrorIconAndOk) {
  QWidget window;
  window.show();
  SeenBox seen;
  WhenBoxOpens(seen, [](QMessageBox& box) { PressKey(box, Qt::Key_Escape); });
  ShowStandardErrorBox(&window, "ファイル /opt/n/notarex-runner.ini は開けません");
  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(seen.text, QString::fromUtf8("ファイル /opt/n/notarex-runner.ini は開けません."));
  EXPECT_EQ(seen.title, QString::fromUtf8("notarex実行ツール"));
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.buttons, std::vector<QMessageBox::StandardButton>{QMessageBox::Ok});
  EXPECT_EQ(seen.textFormat, Qt::PlainText);
  EXPECT_EQ(seen.parent, &window);
}

TEST(StandardErrorBoxTest, WithoutOwnerTheBoxBelongsToTheApplication) {
  SeenBox seen;
  WhenBoxOpens(seen, [](QMessageBox& box) { PressKey(box, Qt::Key_Return); });
  ShowStandardErrorBox(nullptr, "x");
  // A SeenBox starts with a null parent, so without this check the parent comparison below would
  // hold even if no box had opened.
  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(seen.parent, nullptr);
  EXPECT_EQ(seen.modality, Qt::ApplicationModal);
}

}  // namespace
}  // namespace notarex
