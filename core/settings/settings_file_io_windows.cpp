/*
 * Reads the whole settings file through the Win32 file calls. The attributes are asked for first,
 * so that a missing file or a folder gives an empty string and only a real failure gives nullopt.
 */
#include <windows.h>

#include "core/settings/settings_file_io.h"
#include "core/text/wide_text.h"

namespace notarex {

std::optional<std::string> ReadSettingsFileBytes(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return std::string();
    }
    return std::nullopt;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::string();
  }
  // Sharing both ways lets the open succeed while another program has the file open for writing,
  // provided that program shares reading.
  HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    DWORD count = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &count, nullptr)) {
      ::CloseHandle(file);
      return std::nullopt;
    }
    // A successful read of zero bytes marks the end of the file.
    if (count == 0) {
      ::CloseHandle(file);
      return bytes;
    }
    bytes.append(buffer, count);
  }
}

}  // namespace notarex
