// A model of slow media for bench/notarex_vs_midicsv.py, loaded with LD_PRELOAD: every
// call that waits for the device (fsync, fdatasync, syncfs, sync_file_range with a
// WAIT flag) takes $NOTAREX_SLOW_FLUSH_MS milliseconds (10 unless set) more than it
// would, and the device takes one such call at a time, as a USB stick or a hard disk
// takes its cache flushes. A call that only starts write-back costs nothing extra.
// The calls still reach the system, so that what the program relies on still holds.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

std::mutex g_device;

std::chrono::milliseconds FlushCost() {
  static const std::chrono::milliseconds cost = [] {
    const char* text = std::getenv("NOTAREX_SLOW_FLUSH_MS");
    return std::chrono::milliseconds(text != nullptr ? std::atoi(text) : 10);
  }();
  return cost;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

template <typename Call>
int OnTheDevice(const Call& call) {
  const std::lock_guard<std::mutex> lock(g_device);
  const int result = call();
  std::this_thread::sleep_for(FlushCost());
  return result;
}

}  // namespace

extern "C" {

int fsync(int fd) {
  static const auto next = Next<int (*)(int)>("fsync");
  return OnTheDevice([fd] { return next(fd); });
}

int fdatasync(int fd) {
  static const auto next = Next<int (*)(int)>("fdatasync");
  return OnTheDevice([fd] { return next(fd); });
}

int syncfs(int fd) {
  static const auto next = Next<int (*)(int)>("syncfs");
  return OnTheDevice([fd] { return next(fd); });
}

int sync_file_range(int fd, off_t offset, off_t count, unsigned int flags) {
  static const auto next = Next<int (*)(int, off_t, off_t, unsigned int)>("sync_file_range");
  if ((flags & (SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WAIT_AFTER)) == 0) {
    return next(fd, offset, count, flags);
  }
  return OnTheDevice([&] { return next(fd, offset, count, flags); });
}

}  // extern "C"
