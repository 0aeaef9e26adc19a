#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

// Windows: the system's own texts of its error codes (GetLastError), in the language of
// the converter's texts. The errno values that the C runtime reports go through the
// Win32 code of the same cause, so that every system text of a message comes from one
// place (SystemErrorText, message_language.h, is Win32ErrorText of that code here).

namespace notarex::program {

enum class SystemTextLanguage { kEnglish, kJapanese };

// The language of the system's texts for the catalog found under `catalogName` (a name
// of CatalogNames: "ja_JP.UTF-8", "ja"): Japanese for a Japanese catalog, else English.
SystemTextLanguage SystemTextLanguageOfCatalog(const std::string& catalogName);

// The system's text of the Win32 error `code` in `language` (FormatMessageW,
// FORMAT_MESSAGE_FROM_SYSTEM), on one line and without its closing full stop, in UTF-8.
// Where the system has no text in Japanese, its text in its default language; where it
// has none in the language asked for (for English, the default language is not tried: a
// Japanese Windows would answer in Japanese) or none at all, the C runtime's English
// text of the nearest errno value (ErrnoOfWindowsError).
std::string Win32ErrorText(unsigned long code, SystemTextLanguage language);

// Win32ErrorText in the language chosen by UseSystemErrorLanguage (English before).
std::string Win32ErrorText(unsigned long code);

// The Win32 error code of the same cause as the errno value `error`; 0 for one without a
// near kin (EISDIR, EINVAL, ...). SystemErrorText(error) is Win32ErrorText of that code,
// the C runtime's English text of `error` where the code is 0 or the system has no text.
unsigned long WindowsErrorOfErrno(int error);

// A text of the system as a message ends it: each run of line breaks (CR, LF) and blanks
// made one blank, those at both ends and one closing full stop ("." or "。") removed.
std::wstring OneLineSystemText(std::wstring_view text);

}  // namespace notarex::program

#endif  // _WIN32
