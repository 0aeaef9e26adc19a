#pragma once

#include <string>
#include <string_view>

// Line ends of message texts. The texts come from a system whose line end is CR LF and
// some even put LF before CR; a text shown on this platform uses LF alone.

namespace notarex {

// Turns each "\r\n", each "\n\r" and each lone "\r" into one "\n"; other bytes stay.
std::string ToUnixLineBreaks(std::string_view text);

}  // namespace notarex
