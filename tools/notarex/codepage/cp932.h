#pragma once

#include <string>
#include <string_view>

// Code page 932 after the system's own tables: the one part of reading texts that
// needs the system, kept apart so that everything else of the conversion needs none.

namespace notarex::midi {

// `bytes` read as code page 932 into `utf8`; false when some byte is no part of a valid
// character, also one cut off by the end. The tables are the C library's iconv "CP932"
// on Linux and the system's code page 932 on Windows, which agree on every character
// but the lone byte 0x80 (and, on some Windows versions, the lone 0xA0 and 0xFD to
// 0xFF), which the Windows side refuses as the C library does.
bool DecodeCp932(std::string_view bytes, std::string& utf8);

}  // namespace notarex::midi
