/*
 * Reads the whole settings file into memory, keeping an absent file (an empty string) apart from
 * an unreadable one (nullopt).
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/settings/settings_file_io.h"

namespace notarex {

std::optional<std::string> ReadSettingsFileBytes(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // ENOTDIR means that a parent in the path is not a folder, so no file can be there either.
    if (errno == ENOENT || errno == ENOTDIR) {
      return std::string();
    }
    return std::nullopt;
  }
  if (S_ISDIR(info.st_mode)) {
    return std::string();
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;
  }
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      ::close(fd);
      // Zero is the end of the file. A negative count drops the bytes read so far, so a partial
      // file is never returned as a whole one.
      return count == 0 ? std::optional<std::string>(std::move(bytes)) : std::nullopt;
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace notarex
