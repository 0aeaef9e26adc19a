#pragma once

// The byte-string code page that the core's texts are in. Paths and texts stay
// byte strings throughout the core; only the lead-byte test depends on the code page.

namespace notarex {

enum class CodePage {
  Utf8,      // this platform's system code page
  ShiftJis,  // the code page of the Japanese Windows systems the settings files come from
};

// True when `byte` opens a double-byte character whose second byte may look like
// an ASCII delimiter. In Shift-JIS that is 0x81-0x9F and 0xE0-0xFC. UTF-8 has no such
// bytes: every byte of a multi-byte sequence is >= 0x80, so no ASCII byte is ever
// part of one.
constexpr bool IsLeadByte(CodePage codePage, unsigned char byte) {
  switch (codePage) {
    case CodePage::ShiftJis:
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case CodePage::Utf8:
      return false;
  }
  return false;
}

}  // namespace notarex
