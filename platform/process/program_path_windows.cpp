/*
 * Asks Windows for the running executable's path and completes relative arguments, converting
 * between UTF-8 and wide text at the calls. Both loops start with MAX_PATH characters and enlarge
 * the buffer until the answer fits. A failed call yields the empty text or the argument as it
 * came.
 */
#include "platform/process/program_path.h"

#include <windows.h>

#include <vector>

#include "core/text/wide_text.h"

namespace notarex {

std::string ProgramPath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), size);
    if (length == 0) {
      return std::string();
    }
    // A result that fills the buffer has been cut off: try again with more room.
    if (length < size) {
      return Utf8FromWide(std::wstring_view(buffer.data(), length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

bool IsDelimiter(char c) {
  return c == '\\' || c == '/';
}

// "C:a" and "\a" fail both tests, because they still depend on the current drive or folder.
bool IsAbsolute(const std::string& path) {
  const bool drive = path.size() >= 3 && path[1] == ':' && IsDelimiter(path[2]) &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  const bool network = path.size() >= 2 && IsDelimiter(path[0]) && IsDelimiter(path[1]);
  return drive || network;
}

}  // namespace

std::string MakeAbsoluteArgument(const std::string& arg) {
  if (arg.empty() || IsAbsolute(arg)) {
    return arg;
  }
  const std::wstring relative = WideFromUtf8(arg);
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = ::GetFullPathNameW(relative.c_str(), size, buffer.data(), nullptr);
    if (length == 0) {
      return arg;
    }
    // Too small a buffer gives the size needed, terminator included.
    if (length < size) {
      return Utf8FromWide(std::wstring_view(buffer.data(), length));
    }
    // Here length counts the terminator: a 300-character path gives 301, and the next pass returns
    // 300, which fits.
    buffer.resize(length);
  }
}

}  // namespace notarex
