#pragma once

#include <string>
#include <string_view>

// Texts from MIDI files (track names) and file names, turned into UTF-8. One rule for
// the whole text: it is kept as it is when it is valid UTF-8; otherwise it is read as
// Shift-JIS in Microsoft's code page 932 (with the NEC and IBM extensions) when every
// byte of it belongs to a valid character there; otherwise every byte is read as the
// Latin-1 character of that number.

namespace notarex::midi {

enum class TextEncoding { Utf8, ShiftJis, Latin1 };

struct DecodedText {
  TextEncoding encoding = TextEncoding::Utf8;
  std::string utf8;
};

DecodedText DecodeText(std::string_view bytes);

// Length of the valid UTF-8 sequence at the start of `text`, or 0 when there is none
// (an overlong form, a surrogate, a code point above U+10FFFF, or a cut sequence).
std::size_t Utf8SequenceLength(std::string_view text);

// `bytes` read as code page 932 into `utf8`; false when some byte is no part of a valid
// character, also one cut off by the end. The tables are the C library's iconv "CP932"
// on Linux and the system's code page 932 on Windows, which agree on every character
// but the lone byte 0x80 (and, on some Windows versions, the lone 0xA0 and 0xFD to
// 0xFF), which the Windows side refuses as the C library does.
bool DecodeCp932(std::string_view bytes, std::string& utf8);

}  // namespace notarex::midi
