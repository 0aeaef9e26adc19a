#include "tools/notarex/codepage/cp932.h"

#include <windows.h>

#include <climits>
#include <cstdint>

#include "core/text/wide_text.h"

namespace notarex::midi {

namespace {

// The lone bytes that the C library's CP932 refuses but some Windows versions map to
// a character (0x80 to U+0080; 0xA0, 0xFD to 0xFF to the Private Use Area). None of
// them opens a double-byte character, but 0x80 and 0xA0 may end one.
bool HasLoneByteOutsideTheTables(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) {
      ++i;  // the trail byte
    } else if (byte == 0x80 || byte == 0xA0 || byte >= 0xFD) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool DecodeCp932(std::string_view bytes, std::string& utf8) {
  utf8.clear();
  if (bytes.empty()) {
    return true;
  }
  if (bytes.size() > INT_MAX || HasLoneByteOutsideTheTables(bytes)) {
    return false;
  }
  const int length = static_cast<int>(bytes.size());
  const int wideLength =
      ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
  if (wideLength <= 0) {
    return false;
  }
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  if (::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), length, wide.data(),
                            wideLength) != wideLength) {
    return false;
  }
  utf8 = Utf8FromWide(wide);
  return true;
}

}  // namespace notarex::midi
