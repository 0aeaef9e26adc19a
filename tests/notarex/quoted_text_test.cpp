#include "tools/notarex/quoted_text.h"

#include <gtest/gtest.h>

namespace notarex::midi {
namespace {

TEST(QuotedText, KeepsUtf8AndTurnsEverythingElseIntoValidUtf8) {
  const struct {
    std::string in;
    std::string out;
  } rows[] = {
      {"Piano", "\"Piano\""},
      {"", "\"\""},
      {"say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\""},
      {"a\tb\x01\x7F", "\"a\\x09b\\x01\\x7F\""},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\"\xE6\x97\xA5\xE6\x9C\xAC\""},  // UTF-8 Japanese
      {"Caf\xE9", "\"Caf\xC3\xA9\""},                                // Latin-1 e acute
      {"\x80", "\"\xC2\x80\""},                                      // lone continuation
      {"\xC0\x80", "\"\xC3\x80\xC2\x80\""},                          // overlong NUL
      {"\xED\xA0\x80", "\"\xC3\xAD\xC2\xA0\xC2\x80\""},              // surrogate
      {"\xE3\x81", "\"\xC3\xA3\xC2\x81\""},                          // cut sequence
      {"\x83\x65",
       "\"\xC2\x83"
       "e\""},                                       // Shift-JIS bytes
      {"\xF0\x9F\x8E\xB5", "\"\xF0\x9F\x8E\xB5\""},  // four-byte UTF-8
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Quoted(row.in), row.out) << row.in;
  }
}

}  // namespace
}  // namespace notarex::midi
