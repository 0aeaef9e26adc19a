#include "tools/notarex/midi/quoted_text.h"

#include <gtest/gtest.h>

namespace notarex::midi {
namespace {

TEST(QuotedText, DecodesTheTextAndEscapesQuotesBackslashesAndControlCharacters) {
  const struct {
    std::string in;
    std::string out;
  } rows[] = {
      {"Piano", "\"Piano\""},
      {"", "\"\""},
      {"say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\""},
      {"a\tb\x01\x7F", "\"a\\x09b\\x01\\x7F\""},                     // C0 and DEL
      {"\xC2\x85\xC2\x9F\xC2\xA0", "\"\\x85\\x9F\xC2\xA0\""},        // C1 in UTF-8
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\"\xE6\x97\xA5\xE6\x9C\xAC\""},  // UTF-8 Japanese
      {"\xF0\x9F\x8E\xB5", "\"\xF0\x9F\x8E\xB5\""},                  // four-byte UTF-8
      {"Caf\xE9", "\"Caf\xC3\xA9\""},                                // Latin-1 e acute
      {"\x83\x65", "\"\xE3\x83\x86\""},                              // Shift-JIS "te"
      {"\x80", "\"\\x80\""},                                         // Latin-1 C1
      {"\xC0\x80", "\"\xC3\x80\\x80\""},                             // overlong NUL
      {"\x83\x73\x83", "\"\\x83s\\x83\""},                           // cut Shift-JIS
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Quoted(row.in), row.out) << row.in;
  }
}

}  // namespace
}  // namespace notarex::midi
