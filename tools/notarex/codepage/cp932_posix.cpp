#include "tools/notarex/codepage/cp932.h"

#include <iconv.h>

namespace notarex::midi {

// The C library's (glibc's) iconv tables for "CP932".
bool DecodeCp932(std::string_view bytes, std::string& utf8) {
  const iconv_t cd = ::iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    return false;
  }
  // A CP932 character (1 or 2 bytes) becomes at most 3 bytes of UTF-8.
  utf8.assign(bytes.size() * 3, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* out = utf8.data();
  std::size_t outLeft = utf8.size();
  const std::size_t done = ::iconv(cd, &in, &inLeft, &out, &outLeft);
  ::iconv_close(cd);
  if (done == static_cast<std::size_t>(-1) || inLeft != 0) {
    return false;
  }
  utf8.resize(utf8.size() - outLeft);
  return true;
}

}  // namespace notarex::midi
