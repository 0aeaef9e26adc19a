#include "tools/notarex/program/win32_error_text.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "core/files/windows_error.h"
#include "core/text/wide_text.h"
#include "tools/notarex/program/message_language.h"

namespace notarex::program {

namespace {

// The language of the system's texts; English until UseSystemErrorLanguage.
std::atomic<SystemTextLanguage> g_systemTextLanguage{SystemTextLanguage::kEnglish};

// The system's text of `code` in the language `languageId` (0: the default order of
// FormatMessageW); empty when it has none.
std::wstring SystemText(DWORD code, DWORD languageId) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, code, languageId, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text;
  if (length > 0 && buffer != nullptr) {
    text.assign(buffer, length);
  }
  if (buffer != nullptr) {
    ::LocalFree(buffer);
  }
  return OneLineSystemText(text);
}

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\x3000';
}

// The system's text of `code` in `language`, else the C runtime's English text of the
// errno value `error`.
std::string TextOrErrnoText(DWORD code, SystemTextLanguage language, int error) {
  std::wstring text;
  if (language == SystemTextLanguage::kJapanese) {
    text = SystemText(code, MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN));
    if (text.empty()) {
      text = SystemText(code, 0);
    }
  } else {
    text = SystemText(code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  }
  if (text.empty()) {
    return std::strerror(error);
  }
  return Utf8FromWide(text);
}

}  // namespace

SystemTextLanguage SystemTextLanguageOfCatalog(const std::string& catalogName) {
  const std::string language = catalogName.substr(0, catalogName.find_first_of("_.@"));
  return language == "ja" ? SystemTextLanguage::kJapanese : SystemTextLanguage::kEnglish;
}

std::wstring OneLineSystemText(std::wstring_view text) {
  std::wstring line;
  bool blank = false;
  for (const wchar_t c : text) {
    if (IsBlank(c)) {
      blank = true;
      continue;
    }
    if (blank && !line.empty()) {
      line += L' ';
    }
    blank = false;
    line += c;
  }
  if (!line.empty() && (line.back() == L'.' || line.back() == L'\x3002')) {
    line.pop_back();
  }
  return line;
}

std::string Win32ErrorText(unsigned long code, SystemTextLanguage language) {
  return TextOrErrnoText(code, language, ErrnoOfWindowsError(code));
}

std::string Win32ErrorText(unsigned long code) {
  return Win32ErrorText(code, g_systemTextLanguage.load(std::memory_order_relaxed));
}

unsigned long WindowsErrorOfErrno(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case EFBIG:
      return ERROR_FILE_TOO_LARGE;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENOTDIR:
      return ERROR_DIRECTORY;
    case EPIPE:
      return ERROR_BROKEN_PIPE;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EIO:
      return ERROR_IO_DEVICE;
    default:
      return 0;
  }
}

void UseSystemErrorLanguage(const std::string& catalogName) {
  g_systemTextLanguage.store(SystemTextLanguageOfCatalog(catalogName), std::memory_order_relaxed);
}

std::string SystemErrorText(int error) {
  const unsigned long code = WindowsErrorOfErrno(error);
  if (code == 0) {
    return std::strerror(error);
  }
  // Without a system text, the English one of `error` itself (not of the code's nearest
  // errno value, which may be another: EIO for ERROR_TOO_MANY_OPEN_FILES).
  return TextOrErrnoText(code, g_systemTextLanguage.load(std::memory_order_relaxed), error);
}

}  // namespace notarex::program
