#pragma once

#ifdef _WIN32

#include <string>

// The system's error codes (GetLastError) in the words the programs use on every
// system: the C library's English message of the nearest errno value, so that a missing
// file reads "No such file or directory" whatever the language of Windows.

namespace notarex {

// The errno value nearest to the Windows error `code`; EIO for one without a near kin.
int ErrnoOfWindowsError(unsigned long code);

// The message of `code`: strerror of its errno value.
std::string WindowsErrorText(unsigned long code);

}  // namespace notarex

#endif  // _WIN32
