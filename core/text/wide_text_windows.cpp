/*
 * Converts between UTF-8 and UTF-16 through the system's functions, calling each twice: once
 * without a buffer to learn the length, then again to fill a string of exactly that length.
 */
#include "core/text/wide_text.h"

#include <windows.h>

#include <climits>

namespace notarex {

std::wstring WideFromUtf8(std::string_view text) {
  // The system functions take an int length and treat 0 as an error, so empty text and text longer
  // than INT_MAX both give an empty string.
  if (text.empty() || text.size() > INT_MAX) {
    return std::wstring();
  }
  const int length = static_cast<int>(text.size());
  const int wideLength = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  // Counted in UTF-16 units without a terminating NUL, as the input length is passed explicitly:
  // the three bytes of U+20AC give 1.
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), wideLength);
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX) {
    return std::string();
  }
  const int length = static_cast<int>(text.size());
  const int byteLength =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(byteLength), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, bytes.data(), byteLength, nullptr,
                        nullptr);
  return bytes;
}

}  // namespace notarex
