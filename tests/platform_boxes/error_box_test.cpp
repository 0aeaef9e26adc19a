/*
 * Opens the real error box and compares what it showed with what was expected, or puts a hook in
 * its place and collects the texts. The box tests register their answer first, because
 * ShowStandardErrorBox does not return until the box is closed. The hook is state shared by the
 * whole program, so the test that sets it also takes it away again.
 */
#include "platform/error_box.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "modal_box_probe.h"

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
  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(seen.parent, nullptr);
  EXPECT_EQ(seen.modality, Qt::ApplicationModal);
}

TEST(StandardErrorBoxTest, HookReceivesTheTextInsteadOfTheBoxUntilReplaced) {
  std::vector<std::string> texts;
  // The hook keeps a reference to the local `texts`, so it has to be removed before this test
  // returns. The checks up to its removal are EXPECTs, which carry on after a failure and so still
  // reach it.
  const ErrorBoxHook before =
      SetErrorBoxHookForTesting([&texts](std::string_view text) { texts.emplace_back(text); });
  EXPECT_FALSE(before);
  ShowStandardErrorBox(nullptr, "ファイル a.ini を作成できません");
  ShowStandardErrorBox(nullptr, "");
  // The full stop is added before the hook is called, so an empty message arrives as ".".
  EXPECT_EQ(texts, (std::vector<std::string>{"ファイル a.ini を作成できません.", "."}));

  const ErrorBoxHook mine = SetErrorBoxHookForTesting(nullptr);
  EXPECT_TRUE(mine);
  // The box is back: it opens and the hook hears nothing more.
  SeenBox seen;
  WhenBoxOpens(seen, [](QMessageBox& box) { PressKey(box, Qt::Key_Return); });
  ShowStandardErrorBox(nullptr, "again");
  EXPECT_TRUE(seen.seen);
  EXPECT_EQ(texts.size(), 2u);
}

}  // namespace
}  // namespace notarex
