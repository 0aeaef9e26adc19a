#include "tools/notarex/program/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "tools/notarex/program/message_language.h"

namespace notarex::program {

InputFile::InputFile(const std::string& path) {
  // Non-blocking, so that a FIFO or a device opens at once and is then refused.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error_ = SystemErrorText(errno);
    return;
  }
  handle_ = fd;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error_ = SystemErrorText(errno);
    return;
  }
  kind_ = S_ISDIR(info.st_mode)   ? Kind::Folder
          : S_ISREG(info.st_mode) ? Kind::Regular
                                  : Kind::Other;
  size_ = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

InputFile::~InputFile() {
  if (handle_ >= 0) {
    ::close(static_cast<int>(handle_));
  }
}

bool InputFile::ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t wanted,
                       std::size_t& got, std::string& error) const {
  got = 0;
  while (got < wanted) {
    const ssize_t n = ::pread(static_cast<int>(handle_), buffer + got, wanted - got,
                              static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      error = SystemErrorText(errno);
      return false;
    }
    if (n == 0) {
      break;  // the end of the file (also when it shrank while being read)
    }
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace notarex::program
