#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/text/code_page.h"

// The text encoding of the settings file. The file is text in the system's ANSI code
// page (Shift-JIS on a Japanese Windows, UTF-8 on Linux), so that a file written by
// another program of that system reads and writes back byte for byte; no byte order
// mark is written or recognised. The program's own strings are in its byte encoding
// (UTF-8 on Windows, whatever the ANSI code page).
//
// A path that the ANSI code page cannot hold (a folder named in Korean on a Japanese
// Windows) is never stored as a lossy substitute. It is stored as its short (8.3) name,
// which names the same file in plain ASCII for every program that reads the file, and
// read back as its long name. Where the system has no short name for it, the text is
// not stored at all and the save says so.

namespace notarex {

// The code page whose lead bytes the settings file's names are stepped by: Shift-JIS
// where the ANSI code page is 932, else one without double-byte characters that could
// hide an ASCII letter.
CodePage SettingsFileCodePage();

// The program's string for a text in the system's ANSI code page. On Linux the two are
// one; on Windows every byte sequence converts (one the code page does not define
// becomes U+FFFD or the code page's default character).
std::string ProgramTextFromSystemText(std::string_view systemText);

// The system's ANSI code page form of a program string; nothing when the code page
// cannot hold it exactly.
std::optional<std::string> SystemTextFromProgramText(std::string_view programText);

// The ANSI code page form of the path `programPath` for the settings file: the path
// itself where the code page holds it, else its short name where the system has one
// that it holds; nothing otherwise.
std::optional<std::string> StoredPathText(std::string_view programPath);

// The path that a stored text names, in the program's encoding: the long name of a
// short name that StoredPathText made (only where the long name is outside the code
// page), otherwise the text as ProgramTextFromSystemText reads it.
std::string PathFromStoredText(std::string_view storedText);

}  // namespace notarex
