#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/text/code_page.h"

// Splitting a command-line text into its words (the converter's parameter text and
// the launcher's argument vector agree on these rules):
//  - words are separated by runs of the bytes 0x01-0x20;
//  - a double quote opens a stretch that runs to the next double quote or the end,
//    inside which those bytes are ordinary; the quotes are dropped and touching
//    stretches form one word ("a"b"c d" is `abc d`);
//  - two double quotes where a word would begin are skipped (they give no word);
//  - there is no escape character;
//  - the text is stepped character by character, so a double-byte character is
//    never split.
// A NUL byte ends the text.

namespace notarex {

// Every word of `text`, in order (nothing is skipped).
std::vector<std::string> SplitCommandLine(std::string_view text,
                                          CodePage codePage = CodePage::Utf8);

}  // namespace notarex
