#include "tools/notarex/program/fd_sink.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "tools/notarex/program/message_language.h"
#include "tools/notarex/program/win32_error_text.h"

namespace notarex::program {

// The descriptor is a C runtime one; it is put in binary mode, so that a line feed
// stays one byte. Windows has no hint to start writing back a range early, so both
// Writeback values write alike.
bool FdSink::Write(std::string_view bytes) {
  if (written_ == 0) {
    ::_setmode(fd_, _O_BINARY);
  }
  while (!bytes.empty()) {
    const unsigned int chunk = bytes.size() > static_cast<std::size_t>(INT_MAX)
                                   ? INT_MAX
                                   : static_cast<unsigned>(bytes.size());
    const int written = ::_write(fd_, bytes.data(), chunk);
    if (written < 0) {
      // The C runtime keeps the system's error code of a failed WriteFile beside errno
      // (_doserrno; 0 for a failure of its own, such as a bad descriptor).
      const unsigned long code = _doserrno;
      error_ = code != 0 ? Win32ErrorText(code) : SystemErrorText(errno);
      return false;
    }
    if (written == 0) {
      error_ = SystemErrorText(ENOSPC);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    written_ += written;
  }
  return true;
}

}  // namespace notarex::program
