/*
 * Reads the link into a buffer that doubles until the path surely fits.
 */
#include "program_file.h"

#include <unistd.h>

namespace notarex {

std::string RunningProgramPath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) {
      return {};
    }
    // readlink cuts a long path without an error, so 256 bytes in a buffer of 256 may be
    // incomplete and is retried with 512.
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace notarex
