#pragma once

#include <string>
#include <string_view>

#include "core/text/code_page.h"

// Letter case rules for byte strings. Only the ASCII letters are folded, and the text
// is stepped character by character, so multi-byte characters pass unchanged even
// where a Shift-JIS trail byte equals an ASCII letter.

namespace notarex {

std::string AsciiLowerCase(std::string_view text, CodePage codePage = CodePage::Utf8);
std::string AsciiUpperCase(std::string_view text, CodePage codePage = CodePage::Utf8);

// Equal when both texts are equal after folding ASCII letters to upper case.
bool SameTextAscii(std::string_view a, std::string_view b, CodePage codePage = CodePage::Utf8);

}  // namespace notarex
