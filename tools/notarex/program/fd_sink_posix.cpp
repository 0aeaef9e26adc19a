#include "tools/notarex/program/fd_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "tools/notarex/program/message_language.h"

namespace notarex::program {

bool FdSink::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      error_ = SystemErrorText(errno);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    written_ += written;
  }
  constexpr long long kWritebackStep = 8LL << 20;
  if (writeback_ == Writeback::Early && written_ - flushed_ >= kWritebackStep) {
    // Only a hint: a failure here shows again, and is reported, at the fsync.
    ::sync_file_range(fd_, flushed_, written_ - flushed_, SYNC_FILE_RANGE_WRITE);
    flushed_ = written_;
  }
  return true;
}

}  // namespace notarex::program
