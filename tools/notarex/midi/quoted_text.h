#pragma once

#include <string>
#include <string_view>

// Texts from MIDI files (track names) and file names, quoted for the UTF-8 .mus text.
// The bytes are first decoded by DecodeText (text_decoding.h). Then the control
// characters, C0 (U+0000 to U+001F), U+007F and C1 (U+0080 to U+009F), become \xNN
// with NN the code point in two upper-case hex digits; the double quote and the
// backslash are escaped with a backslash. The result is enclosed in double quotes.

namespace notarex::midi {

void AppendQuoted(std::string& out, std::string_view bytes);
std::string Quoted(std::string_view bytes);

}  // namespace notarex::midi
