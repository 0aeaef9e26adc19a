/*
 * Writes all the bytes to a descriptor, going on after short writes and interrupted calls; another
 * error is kept as text and ends the write.
 */
#include "byte_sink.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace notarex::midi {

bool FdSink::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      error_ = std::strerror(errno);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace notarex::midi
