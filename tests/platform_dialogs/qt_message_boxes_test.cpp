/*
 * Drives QtMessageBoxes through real modal boxes and checks both what they show and which
 * MessageAnswer comes back. In each test the probe is armed first, then Show opens the box, and
 * the probe records it and closes it from within the box's event loop. Appearance is covered by
 * single tests and the ways of closing by a table.
 */
#include "platform/dialogs/qt_message_boxes.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "tests/platform_dialogs/modal_box_probe.h"

namespace notarex {
namespace {

using box_probe::Click;
using box_probe::PressKey;
using box_probe::SeenBox;
using box_probe::WhenBoxOpens;

TEST(QtMessageBoxesTest, ErrorBoxShowsPlainTextWithoutIconAndOnlyOk) {
  QtMessageBoxes boxes;
  SeenBox seen;
  // The probe looks for the box every 10 ms for up to 500 tries, so a box that doesn't open within
  // about five seconds is reported as a failure.
  WhenBoxOpens(seen, [](QMessageBox& box) { PressKey(box, Qt::Key_Return); });
  EXPECT_EQ(boxes.Show(kListLaunchFailed, kErrorCaption, MessageButtons::Ok), MessageAnswer::Ok);
  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(seen.title, QString::fromUtf8("エラー"));
  // The LF CR of the text is one line break.
  EXPECT_EQ(seen.text,
            QString::fromUtf8("notarexの実行に失敗しました。\nリスト内のファイルが多すぎます。"));
  EXPECT_EQ(seen.textFormat, Qt::PlainText);
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen.buttons, std::vector<QMessageBox::StandardButton>{QMessageBox::Ok});
  EXPECT_EQ(seen.defaultButton, QMessageBox::Ok);
  EXPECT_EQ(seen.parent, nullptr);
  EXPECT_EQ(seen.modality, Qt::ApplicationModal);
}

TEST(QtMessageBoxesTest, QuestionHasOkAsDefaultAndCancel) {
  QtMessageBoxes boxes;
  SeenBox seen;
  WhenBoxOpens(seen, [](QMessageBox& box) { PressKey(box, Qt::Key_Escape); });
  boxes.Show(kOverwriteQuestion, kConfirmCaption, MessageButtons::OkCancel);
  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(seen.title, QString::fromUtf8("確認"));
  EXPECT_EQ(seen.text, QString::fromUtf8("既にmusデータが存在するアイテムがあります。\n"
                                         "このまま実行して上書きしますか？"));
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  // The order of the buttons differs between platforms, so they are compared as a set. The size
  // has to be right first, because this form of is_permutation takes the second range to be as
  // long as the first.
  ASSERT_EQ(seen.buttons.size(), 2u);
  EXPECT_TRUE(std::is_permutation(
      seen.buttons.begin(), seen.buttons.end(),
      std::vector<QMessageBox::StandardButton>{QMessageBox::Ok, QMessageBox::Cancel}.begin()));
  EXPECT_EQ(seen.defaultButton, QMessageBox::Ok);
}

TEST(QtMessageBoxesTest, TextIsNeverReadAsMarkup) {
  QtMessageBoxes boxes;
  SeenBox seen;
  WhenBoxOpens(seen, [](QMessageBox& box) { PressKey(box, Qt::Key_Return); });
  // The closing CR LF becomes a single "\n", while the tags, the backslash and both ampersands
  // come through unchanged.
  boxes.Show("<b>C:\\a&&b</b>\r\n", kErrorCaption, MessageButtons::Ok);
  EXPECT_EQ(seen.text, QString::fromUtf8("<b>C:\\a&&b</b>\n"));
  EXPECT_EQ(seen.textFormat, Qt::PlainText);
}

struct AnswerCase {
  const char* name;
  MessageButtons buttons;
  // Has to close the box: if it is still open after two seconds, the probe records a failure and
  // ends it with Cancel.
  std::function<void(QMessageBox&)> answer;
  MessageAnswer expected;
};

// GoogleTest finds this through the argument's namespace and prints the row's name instead of the
// object's bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << c.name;
}

class QtMessageBoxesAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(QtMessageBoxesAnswerTest, GivesTheAnswerOfTheWayTheBoxWasClosed) {
  const AnswerCase& c = GetParam();
  QtMessageBoxes boxes;
  SeenBox seen;
  WhenBoxOpens(seen, c.answer);
  EXPECT_EQ(boxes.Show("text", "caption", c.buttons), c.expected);
  EXPECT_TRUE(seen.seen);
}

// With Ok as the sole button, Escape and the title bar also give Ok; once Cancel is offered, both
// give Cancel.
const AnswerCase kAnswerCases[] = {
    {"OkBoxEnter", MessageButtons::Ok, [](QMessageBox& b) { PressKey(b, Qt::Key_Return); },
     MessageAnswer::Ok},
    {"OkBoxEscape", MessageButtons::Ok, [](QMessageBox& b) { PressKey(b, Qt::Key_Escape); },
     MessageAnswer::Ok},
    {"OkBoxClosedByTitleBar", MessageButtons::Ok, [](QMessageBox& b) { b.close(); },
     MessageAnswer::Ok},
    {"QuestionEnterIsOk", MessageButtons::OkCancel,
     [](QMessageBox& b) { PressKey(b, Qt::Key_Return); }, MessageAnswer::Ok},
    {"QuestionEscapeIsCancel", MessageButtons::OkCancel,
     [](QMessageBox& b) { PressKey(b, Qt::Key_Escape); }, MessageAnswer::Cancel},
    {"QuestionClickOk", MessageButtons::OkCancel, [](QMessageBox& b) { Click(b, QMessageBox::Ok); },
     MessageAnswer::Ok},
    {"QuestionClickCancel", MessageButtons::OkCancel,
     [](QMessageBox& b) { Click(b, QMessageBox::Cancel); }, MessageAnswer::Cancel},
    {"QuestionClosedByTitleBarIsCancel", MessageButtons::OkCancel,
     [](QMessageBox& b) { b.close(); }, MessageAnswer::Cancel},
};

INSTANTIATE_TEST_SUITE_P(Ways, QtMessageBoxesAnswerTest, ::testing::ValuesIn(kAnswerCases),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                           // GoogleTest needs these names to be unique and free of blanks and
                           // punctuation, which binds the name of a new row too.
                           return std::string(info.param.name);
                         });

TEST(QtMessageBoxesTest, BoxBelongsToTheGivenWindowAndToTheApplicationOnceItIsGone) {
  auto window = std::make_unique<QWidget>();
  window->show();
  QtMessageBoxes boxes(window.get());
  SeenBox seen;
  WhenBoxOpens(seen, [](QMessageBox& box) { PressKey(box, Qt::Key_Return); });
  boxes.Show("text", "caption", MessageButtons::Ok);
  // Compared while the window still exists, since the recorded pointer dangles after the reset
  // below.
  EXPECT_EQ(seen.parent, window.get());
  EXPECT_EQ(seen.modality, Qt::ApplicationModal);

  // `boxes` outlives its window here, and the next box must open without a parent rather than with
  // the destroyed one.
  window.reset();
  SeenBox afterwards;
  WhenBoxOpens(afterwards, [](QMessageBox& box) { PressKey(box, Qt::Key_Return); });
  boxes.Show("text", "caption", MessageButtons::Ok);
  // A null parent is also the initial value, so the check below means something only if a box was
  // seen.
  ASSERT_TRUE(afterwards.seen);
  EXPECT_EQ(afterwards.parent, nullptr);
}

}  // namespace
}  // namespace notarex
