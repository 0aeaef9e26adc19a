#include "tools/notarex/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace notarex::midi {

namespace {

FileBytes Fail(std::string message) {
  FileBytes result;
  result.error = std::move(message);
  return result;
}

// Reads up to `wanted` bytes into `buffer`; the count read (less at the end of the
// file), or -1 with errno set.
ssize_t ReadFully(int fd, std::uint8_t* buffer, std::size_t wanted) {
  std::size_t got = 0;
  while (got < wanted) {
    const ssize_t n = ::read(fd, buffer + got, wanted - got);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return -1;
    }
    if (n == 0) {
      break;  // the end of the file (also when it shrank while being read)
    }
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

// Closes the descriptor when the read ends, whichever way.
class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  ~FdCloser() { ::close(fd_); }

 private:
  int fd_;
};

}  // namespace

FileBytes ReadFileBytes(const std::string& path, HeadCheck checkHead) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    return Fail(std::strerror(errno));
  }
  const FdCloser closer(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    return Fail(std::strerror(errno));
  }
  if (S_ISDIR(info.st_mode)) {
    return Fail("is a folder, not a MIDI file");
  }
  if (!S_ISREG(info.st_mode)) {
    return Fail("not a regular file");
  }
  // The first bytes are checked before memory for the whole file is taken.
  std::uint8_t head[kHeadBytes];
  const ssize_t headSize = ReadFully(fd, head, kHeadBytes);
  if (headSize < 0) {
    return Fail(std::strerror(errno));
  }
  if (headSize == 0) {
    return Fail("empty file");
  }
  if (checkHead != nullptr) {
    std::string refusal = checkHead(Bytes(head, static_cast<std::size_t>(headSize)));
    if (!refusal.empty()) {
      return Fail(std::move(refusal));
    }
  }
  FileBytes result;
  const auto expected =
      std::max(static_cast<std::size_t>(info.st_size), static_cast<std::size_t>(headSize));
  // The buffer is sized by the file itself, which bounds memory by the input's size.
  result.data.reset(new (std::nothrow) std::uint8_t[expected]);
  if (!result.data) {
    return Fail("not enough memory to read the file");
  }
  std::memcpy(result.data.get(), head, static_cast<std::size_t>(headSize));
  result.size = static_cast<std::size_t>(headSize);
  const ssize_t rest = ReadFully(fd, result.data.get() + result.size, expected - result.size);
  if (rest < 0) {
    return Fail(std::strerror(errno));
  }
  result.size += static_cast<std::size_t>(rest);
  result.ok = true;
  return result;
}

}  // namespace notarex::midi
