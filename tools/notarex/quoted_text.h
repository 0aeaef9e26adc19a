#pragma once

#include <string>
#include <string_view>

// Texts from MIDI files (track names) and file names, quoted for the UTF-8 .mus text.
// Valid UTF-8 passes unchanged; a byte that is not part of a valid UTF-8 sequence is
// taken as Latin-1 and written as that character in UTF-8. Control characters
// (below 0x20, and 0x7F) become \xNN; the double quote and the backslash are escaped
// with a backslash. The result is enclosed in double quotes.

namespace notarex::midi {

void AppendQuoted(std::string& out, std::string_view text);
std::string Quoted(std::string_view text);

}  // namespace notarex::midi
