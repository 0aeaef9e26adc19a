/*
 * Checks the message boxes that write to a stream instead of asking. An Ok box answers Ok; an
 * OkCancel box answers Cancel and adds that answer in brackets. RoutedMessageBoxes chooses between
 * such boxes and shown ones.
 */
#include "core/launch/written_message_boxes.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/core_fakes.h"

namespace notarex {
namespace {

TEST(WrittenMessageBoxesTest, ErrorIsWrittenAndAnsweredOk) {
  std::ostringstream out;
  WrittenMessageBoxes boxes(out);
  EXPECT_EQ(boxes.Show(kConverterMissing, kErrorCaption, MessageButtons::Ok), MessageAnswer::Ok);
  EXPECT_EQ(out.str(), "エラー: notarexが存在しません。\n");
}

TEST(WrittenMessageBoxesTest, QuestionTakesTheEscapeAnswerCancel) {
  std::ostringstream out;
  WrittenMessageBoxes boxes(out);
  EXPECT_EQ(boxes.Show(kOverwriteQuestion, kConfirmCaption, MessageButtons::OkCancel),
            MessageAnswer::Cancel);
  EXPECT_EQ(out.str(),
            "確認: 既にmusデータが存在するアイテムがあります。\n"
            "このまま実行して上書きしますか？ [Cancel]\n");
}

TEST(RoutedMessageBoxesTest, UnattendedBoxesAreWrittenOthersShown) {
  testing::ScriptedMessageBoxes shown;
  std::ostringstream out;
  WrittenMessageBoxes written(out);
  bool unattended = false;
  // The flag is captured by reference and asked again at each Show, so changing it after
  // construction sends only the second box to the stream.
  RoutedMessageBoxes boxes(shown, written, [&unattended] { return unattended; });
  boxes.Show("one", "a", MessageButtons::Ok);
  unattended = true;
  EXPECT_EQ(boxes.Show("two", "b", MessageButtons::OkCancel), MessageAnswer::Cancel);
  ASSERT_EQ(shown.shown.size(), 1u);
  EXPECT_EQ(out.str(), "b: two [Cancel]\n");
}

}  // namespace
}  // namespace notarex
