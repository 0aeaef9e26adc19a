#pragma once

#ifndef _WIN32

// The calls by which a replacement of a file (atomic_file_replace_posix.cpp) makes what it
// wrote durable, in a table that a test may swap for its own: to make a call fail, count
// the calls, or take a file system for a FUSE one, and so reach the fallbacks that a real
// disk seldom takes (a failed syncfs, then each file flushed by fsync; a FUSE file system,
// each file flushed by fsync from the start).

namespace notarex {

struct FlushCalls {
  // Flushes one file or folder; 0, or -1 with errno.
  int (*fsync)(int fd);
  // Flushes the whole file system of `fd`; 0, or -1 with errno.
  int (*syncfs)(int fd);
  // Whether syncfs makes the files of `fd`'s file system durable (not FUSE's).
  bool (*syncfsFlushesFiles)(int fd);
};

// The system's calls.
const FlushCalls& SystemFlushCalls();
// The calls in use: the system's, unless a ScopedFlushCalls lives.
const FlushCalls& CurrentFlushCalls();

// Puts `calls` in use while it lives (tests; set before the replacements start, on the
// thread that ends them).
class ScopedFlushCalls {
 public:
  explicit ScopedFlushCalls(const FlushCalls& calls);
  ScopedFlushCalls(const ScopedFlushCalls&) = delete;
  ScopedFlushCalls& operator=(const ScopedFlushCalls&) = delete;
  ~ScopedFlushCalls();

 private:
  const FlushCalls* previous_;
};

}  // namespace notarex

#endif
