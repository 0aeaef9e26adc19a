#include "tools/notarex/program/fd_sink.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <climits>

#include "tools/notarex/program/message_language.h"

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
      error_ = SystemErrorText(errno);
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
