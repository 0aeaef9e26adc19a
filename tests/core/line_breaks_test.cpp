/*
 * Checks that CR LF, LF CR, a lone CR and a lone LF each become one line feed, first over a table
 * and then over two message texts of the program.
 */
#include "core/text/line_breaks.h"

#include <gtest/gtest.h>

#include <string>

#include "core/launch/message_boxes.h"

namespace notarex {
namespace {

TEST(ToUnixLineBreaksTest, EachKindOfLineEndBecomesOneLineFeed) {
  struct Row {
    std::string text;
    std::string expected;
  };
  // Pairs are matched from the left before single bytes: "\n\r\n\r" is two pairs and gives two
  // line feeds, as does "\r\r".
  const Row rows[] = {
      {"", ""},
      {"no break", "no break"},
      {"a\r\nb", "a\nb"},
      {"a\n\rb", "a\nb"},
      {"a\rb", "a\nb"},
      {"a\nb", "a\nb"},
      {"a\r\n\r\nb", "a\n\nb"},
      {"a\n\r\n\rb", "a\n\nb"},
      {"a\n\nb", "a\n\nb"},
      {"a\r\rb", "a\n\nb"},
      {"\r\nlead and trail\n\r", "\nlead and trail\n"},
      {"end\r", "end\n"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ToUnixLineBreaks(row.text), row.expected) << testing::PrintToString(row.text);
  }
}

TEST(ToUnixLineBreaksTest, MessageTextsOfThisProgramGetOneBreakEach) {
  EXPECT_EQ(ToUnixLineBreaks(kListLaunchFailed),
            "notarexの実行に失敗しました。\nリスト内のファイルが多すぎます。");
  EXPECT_EQ(ToUnixLineBreaks(kOverwriteQuestion),
            "既にmusデータが存在するアイテムがあります。\nこのまま実行して上書きしますか？");
}

}  // namespace
}  // namespace notarex
