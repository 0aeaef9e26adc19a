#pragma once

#include <string>
#include <string_view>

#include "tools/notarex/midi/byte_sink.h"

// The sink into an open file, through the system's write calls.

namespace notarex::program {

// When the bytes written to a file go to disk: when the system decides, or, with
// Early, each completed 8 MB at once, so that a final fsync has little left to wait for.
enum class Writeback { Deferred, Early };

// Writes to an open file descriptor that it does not own (on Windows a C runtime
// descriptor, which it puts in binary mode); retries short writes.
class FdSink final : public midi::ByteSink {
 public:
  explicit FdSink(int fd, Writeback writeback = Writeback::Deferred)
      : fd_(fd), writeback_(writeback) {}
  bool Write(std::string_view bytes) override;
  std::string error() const override { return error_; }

 private:
  int fd_;
  Writeback writeback_;
  long long written_ = 0;
  long long flushed_ = 0;
  std::string error_;
};

}  // namespace notarex::program
