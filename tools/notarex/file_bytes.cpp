#include "file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace notarex::midi {

namespace {

FileBytes Fail(std::string message) {
  FileBytes result;
  result.error = std::move(message);
  return result;
}

}  // namespace

FileBytes ReadFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    return Fail(std::strerror(errno));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int saved = errno;
    ::close(fd);
    return Fail(std::strerror(saved));
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    return Fail("is a folder, not a MIDI file");
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return Fail("not a regular file");
  }
  FileBytes result;
  const auto expected = static_cast<std::size_t>(info.st_size);
  // The buffer is sized by the file itself, which bounds memory by the input's size.
  result.data.reset(new (std::nothrow) std::uint8_t[expected == 0 ? 1 : expected]);
  if (!result.data) {
    ::close(fd);
    return Fail("not enough memory to read the file");
  }
  while (result.size < expected) {
    const ssize_t got = ::read(fd, result.data.get() + result.size, expected - result.size);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      const int saved = errno;
      ::close(fd);
      return Fail(std::strerror(saved));
    }
    if (got == 0) {
      break;  // the file shrank while being read
    }
    result.size += static_cast<std::size_t>(got);
  }
  ::close(fd);
  if (result.size == 0) {
    return Fail("empty file");
  }
  result.ok = true;
  return result;
}

}  // namespace notarex::midi
