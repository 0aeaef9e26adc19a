#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

// On Windows the program's byte strings are UTF-8; the system's wide functions take
// UTF-16. Every name passes through these two conversions, so that no name is lost,
// whatever the system's ANSI code page.

namespace notarex {

// UTF-16 of UTF-8 `text`; a byte that is no part of valid UTF-8 becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);

// UTF-8 of UTF-16 `text`; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

}  // namespace notarex

#endif  // _WIN32
