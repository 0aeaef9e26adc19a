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

}  // namespace notarex::midi
