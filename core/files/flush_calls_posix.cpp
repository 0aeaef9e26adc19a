#include "core/files/flush_calls.h"

#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>

namespace notarex {

namespace {

int SystemFsync(int fd) {
  return ::fsync(fd);
}

int SystemSyncfs(int fd) {
  return ::syncfs(fd);
}

// Not on FUSE file systems (ntfs-3g, exfat-fuse on removable disks), where syncfs reaches
// the file system's program only on recent systems, and then only if that program takes
// it; their files are flushed one by one.
bool SystemSyncfsFlushesFiles(int fd) {
  constexpr long kFuseMagic = 0x65735546;
  struct statfs info {};
  return ::fstatfs(fd, &info) == 0 && static_cast<long>(info.f_type) != kFuseMagic;
}

const FlushCalls kSystemCalls{&SystemFsync, &SystemSyncfs, &SystemSyncfsFlushesFiles};

std::atomic<const FlushCalls*> g_current{&kSystemCalls};

}  // namespace

const FlushCalls& SystemFlushCalls() {
  return kSystemCalls;
}

const FlushCalls& CurrentFlushCalls() {
  return *g_current.load(std::memory_order_acquire);
}

ScopedFlushCalls::ScopedFlushCalls(const FlushCalls& calls)
    : previous_(g_current.exchange(&calls, std::memory_order_acq_rel)) {}

ScopedFlushCalls::~ScopedFlushCalls() {
  g_current.store(previous_, std::memory_order_release);
}

}  // namespace notarex
