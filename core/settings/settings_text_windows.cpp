/*
 * Converts between the program's UTF-8 strings and the ANSI code page of the settings file, going
 * through UTF-16. Saving takes StoredPathText, which tries the exact text and then the short name;
 * loading takes PathFromStoredText, which reverses that. Both rely on SystemTextFromProgramText to
 * tell whether the code page holds a text exactly.
 */
#include <windows.h>

#include <climits>

#include "core/settings/settings_text.h"
#include "core/text/wide_text.h"

namespace notarex {

namespace {

// Where the system's ANSI code page is UTF-8 itself, texts pass unchanged.
bool SystemCodePageIsUtf8() {
  return ::GetACP() == CP_UTF8;
}

}  // namespace

CodePage SettingsFileCodePage() {
  return ::GetACP() == 932 ? CodePage::ShiftJis : CodePage::Utf8;
}

std::string ProgramTextFromSystemText(std::string_view systemText) {
  // The Win32 call takes an int length and fails on zero, so empty and oversized texts pass
  // through unconverted.
  if (SystemCodePageIsUtf8() || systemText.empty() || systemText.size() > INT_MAX) {
    return std::string(systemText);
  }
  const int length = static_cast<int>(systemText.size());
  // The first call only measures. With an explicit length no terminating NUL is counted, so the
  // result has exactly the text's size.
  const int wideLength = ::MultiByteToWideChar(CP_ACP, 0, systemText.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, systemText.data(), length, wide.data(), wideLength);
  return Utf8FromWide(wide);
}

std::optional<std::string> SystemTextFromProgramText(std::string_view programText) {
  if (SystemCodePageIsUtf8() || programText.empty()) {
    return std::string(programText);
  }
  const std::wstring wide = WideFromUtf8(programText);
  if (wide.size() > INT_MAX) {
    return std::nullopt;
  }
  const int length = static_cast<int>(wide.size());
  BOOL usedDefault = FALSE;
  // Without WC_NO_BEST_FIT_CHARS a character could silently become a similar one, and a path would
  // then name another file. With it, such a character sets usedDefault.
  const int byteLength = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length,
                                               nullptr, 0, nullptr, &usedDefault);
  if (byteLength <= 0 || usedDefault) {
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(byteLength), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, bytes.data(), byteLength,
                        nullptr, &usedDefault);
  // Only a text that comes back as it was is held exactly.
  if (usedDefault || ProgramTextFromSystemText(bytes) != programText) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace notarex

namespace notarex {

namespace {

// Calls one of the path-name functions that fill a buffer and report the length needed.
template <typename Function>
std::wstring PathName(const std::wstring& path, Function function) {
  std::wstring result(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD length = function(path.c_str(), result.data(), static_cast<DWORD>(result.size()));
    if (length == 0) {
      return std::wstring();
    }
    // On success the length excludes the terminating NUL; when the buffer is too small it includes
    // it. A 300-character name first returns 301, the buffer grows to that, and the second call
    // returns 300, which fits.
    if (length < result.size()) {
      result.resize(length);
      return result;
    }
    result.resize(length);
  }
  // The name may change between calls, so the retries are limited and giving up counts as having
  // no name.
  return std::wstring();
}

}  // namespace

std::optional<std::string> StoredPathText(std::string_view programPath) {
  if (std::optional<std::string> text = SystemTextFromProgramText(programPath)) {
    return text;
  }
  const std::wstring shortName = PathName(WideFromUtf8(programPath), ::GetShortPathNameW);
  if (shortName.empty()) {
    return std::nullopt;
  }
  // The short name is checked as well, since a volume without 8.3 names can return the long name
  // unchanged.
  return SystemTextFromProgramText(Utf8FromWide(shortName));
}

std::string PathFromStoredText(std::string_view storedText) {
  std::string text = ProgramTextFromSystemText(storedText);
  // Short names made by Windows contain "~", so other texts skip the file system lookup.
  if (text.find('~') == std::string::npos) {
    return text;
  }
  const std::wstring longName = PathName(WideFromUtf8(text), ::GetLongPathNameW);
  // The lookup fails when the path no longer exists; the stored text is then kept.
  if (longName.empty()) {
    return text;
  }
  std::string expanded = Utf8FromWide(longName);
  // A short name that a user wrote stays as written where its long name fits the file.
  return SystemTextFromProgramText(expanded) ? text : expanded;
}

}  // namespace notarex
