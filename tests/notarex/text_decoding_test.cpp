#include "tools/notarex/midi/text_decoding.h"

#include <gtest/gtest.h>

namespace notarex::midi {
namespace {

// Track names as Japanese and European MIDI files hold them, byte for byte.
TEST(TextDecoding, ReadsUtf8ThenShiftJisThenLatin1) {
  const struct {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::string utf8;
  } rows[] = {
      {"ascii", "Piano 1", TextEncoding::Utf8, "Piano 1"},
      {"empty", "", TextEncoding::Utf8, ""},
      {"utf8 piano", "\xE3\x83\x94\xE3\x82\xA2\xE3\x83\x8E", TextEncoding::Utf8,
       "\xE3\x83\x94\xE3\x82\xA2\xE3\x83\x8E"},
      {"shift-jis piano", "\x83\x73\x83\x41\x83\x6D", TextEncoding::ShiftJis,
       "\xE3\x83\x94\xE3\x82\xA2\xE3\x83\x8E"},
      {"shift-jis with ascii", "\x83\x78\x81\x5B\x83\x58 2", TextEncoding::ShiftJis,
       "\xE3\x83\x99\xE3\x83\xBC\xE3\x82\xB9 2"},  // "ベース 2"
      {"half-width katakana", "\xCB\xDF\xB1\xC9", TextEncoding::ShiftJis,
       "\xEF\xBE\x8B\xEF\xBE\x9F\xEF\xBD\xB1\xEF\xBE\x89"},  // "ﾋﾟｱﾉ"
      {"nec extension", "\x87\x40\x87\x82", TextEncoding::ShiftJis,
       "\xE2\x91\xA0\xE2\x84\x96"},  // "①№"
      {"ibm extension", "\xFA\x40\xFA\x55", TextEncoding::ShiftJis,
       "\xE2\x85\xB0\xEF\xBF\xA4"},  // "ⅰ￤"
      {"latin-1", "Caf\xE9", TextEncoding::Latin1, "Caf\xC3\xA9"},
      {"valid in none", "\x83\x73\xFD\x80", TextEncoding::Latin1, "\xC2\x83s\xC3\xBD\xC2\x80"},
      {"cut inside a double-byte character", "\x83\x73\x83\x41\x83", TextEncoding::Latin1,
       "\xC2\x83s\xC2\x83"
       "A\xC2\x83"},
      {"cut utf-8", "\xE3\x83\x94\xE3\x82", TextEncoding::Latin1,
       "\xC3\xA3\xC2\x83\xC2\x94\xC3\xA3\xC2\x82"},
      // The lone bytes 0x80, 0xA0 and 0xFD to 0xFF are no CP932 characters in the C
      // library's tables; Windows' code page 932 maps 0x80 to U+0080 (and some versions
      // 0xA0 and 0xFD to 0xFF to private characters), so the Windows side refuses them
      // itself. As second bytes, 0x80 and 0xA0 belong to valid characters.
      {"lone 0x80", "\x83\x73\x80", TextEncoding::Latin1, "\xC2\x83s\xC2\x80"},
      {"lone 0xA0", "\x83\x73\xA0", TextEncoding::Latin1, "\xC2\x83s\xC2\xA0"},
      {"lone 0xFD", "\x83\x73\xFD", TextEncoding::Latin1, "\xC2\x83s\xC3\xBD"},
      {"lone 0xFF", "\xFF\x83\x73", TextEncoding::Latin1, "\xC3\xBF\xC2\x83s"},
      {"0x80 and 0xA0 as second bytes", "\x81\x80\x81\xA0", TextEncoding::ShiftJis,
       "\xC3\xB7\xE2\x96\xA1"},                                                   // "÷□"
      {"user-defined area", "\xF0\x40", TextEncoding::ShiftJis, "\xEE\x80\x80"},  // U+E000
  };
  for (const auto& row : rows) {
    const DecodedText decoded = DecodeText(row.bytes);
    EXPECT_EQ(decoded.encoding, row.encoding) << row.name;
    EXPECT_EQ(decoded.utf8, row.utf8) << row.name;
  }
}

}  // namespace
}  // namespace notarex::midi
