#include "core/files/atomic_file_replace.h"
#include "core/files/file_replace_steps.h"
#include "core/files/flush_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <optional>

#include "core/files/temporary_file_names.h"
#include "core/text/path_rules.h"

// POSIX: where the system and the file system offer it (Linux's O_TMPFILE, linked in
// later through /proc/self/fd), the temporary file has no name while it is written,
// so a killed process leaves nothing at all; it is linked under its temporary name
// only for the moment before the rename. Otherwise it bears that name from the
// start. Its writer holds an exclusive flock on it, which the clean-up of abandoned
// files tests with a shared one. SIGXFSZ is ignored while this file writes, so that
// a size limit is the write error EFBIG. A handler of a signal that ends the process
// removes a named temporary file through RemovePendingTemporaryFileOnSignal.

namespace notarex {

const bool kRewriteWhenRenameRefused = true;

namespace {

using Failure = FileReplaceResult::Failure;

// Links are followed at most this many times, like the system does.
constexpr int kMaxLinkDepth = 40;

// The named temporary files of the replacements under way, for a signal handler: one
// slot per replacement that has a name at this moment (the converter holds many written
// outputs at once, to commit them together), taken from the free ones. A slot is taken
// (kFree -> kFilling), its path copied, then set (kSet); the handler removes only set
// ones. A buffer holds every path the system accepts: a longer one fails to be created
// (ENAMETOOLONG), so there is never a file whose clean-up this buffer would lose. The
// replacements beyond the slots leave their files to the next replacement of that name.
// Enough for the converter's most: its outputs waiting to be committed together
// (at most 256) and one being written by each of 256 workers. Untouched slots take no
// memory.
constexpr int kPendingSlots = 1024;
enum SlotState : int { kFree = 0, kFilling = 1, kSet = 2 };
char g_pendingPath[kPendingSlots][PATH_MAX];
std::atomic<int> g_pendingState[kPendingSlots] = {};
static_assert(std::atomic<int>::is_always_lock_free, "read by a signal handler");

// Takes a free slot for `path`; -1 when none is free or the path is too long for one.
int SetPending(const std::string& path) {
  // A path this long is refused by open() and link() alike; nothing to clean up.
  if (path.size() >= PATH_MAX) {
    return -1;
  }
  for (int slot = 0; slot < kPendingSlots; ++slot) {
    int expected = kFree;
    if (g_pendingState[slot].load(std::memory_order_relaxed) == kFree &&
        g_pendingState[slot].compare_exchange_strong(expected, kFilling,
                                                     std::memory_order_acquire)) {
      std::memcpy(g_pendingPath[slot], path.c_str(), path.size() + 1);
      g_pendingState[slot].store(kSet, std::memory_order_release);
      return slot;
    }
  }
  return -1;
}

void ClearPending(int& slot) {
  if (slot >= 0) {
    g_pendingState[slot].store(kFree, std::memory_order_release);
    slot = -1;
  }
}

std::atomic<unsigned long long> g_openedCounter{0};

std::atomic<unsigned long> g_nameCounter{0};

// Holds `fd` locked (flock) for as long as it is open, so that the clean-up of
// abandoned files leaves it alone; false where the lock was not granted. The
// replacement goes on without it: on a file system that takes no flock, the clean-up
// cannot lock the file either and so never removes it; where the system merely had no
// room for another lock, the clean-up still removes only a file whose process is gone
// or that is an hour old, and this process lives.
bool HoldLocked(int fd, int how) {
  for (;;) {
    if (::flock(fd, how) == 0) {
      return true;
    }
    if (errno != EINTR) {
      return false;
    }
  }
}

// While it lives, a write beyond the file size limit fails with EFBIG instead of
// ending the process with SIGXFSZ. The previous disposition comes back afterwards.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    active_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
  }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;
  ~FileSizeSignalIgnored() {
    if (active_) {
      ::sigaction(SIGXFSZ, &previous_, nullptr);
    }
  }

 private:
  struct sigaction previous_ {};
  bool active_ = false;
};

// Writes all of `bytes` at the file's offset; false with errno on failure.
bool WriteAll(int fd, std::string_view bytes) {
  const FileSizeSignalIgnored sizeLimitIsAnError;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Flushes the folder entry of a finished rename to disk; a failure here loses nothing
// that the rename has not already made visible, so it is not reported.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    CurrentFlushCalls().fsync(fd);
    ::close(fd);
  }
}

std::string Describe(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

}  // namespace

FileReplaceResult RewriteInPlace(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    return FileReplaceResult::Failed(Failure::kCreate, error,
                                     Describe("cannot open " + path, error));
  }
  // `what` is completed only after errno has been read.
  const auto failed = [&](Failure failure, const char* what) {
    const int error = errno;
    ::close(fd);
    return FileReplaceResult::Failed(failure, error, Describe(what + path, error));
  };
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    return failed(Failure::kCreate, "cannot rewrite ");
  }
  const auto newSize = static_cast<off_t>(bytes.size());
  if (newSize > info.st_size) {
    const FileSizeSignalIgnored sizeLimitIsAnError;
    if (::fallocate(fd, 0, info.st_size, newSize - info.st_size) != 0) {
      const int error = errno;
      if (error != EOPNOTSUPP) {
        // A claim that failed part-way may have grown the file; give it its old size
        // (the failure reported is the claim's, whatever this gives).
        [[maybe_unused]] const int restored = ::ftruncate(fd, info.st_size);
        errno = error;
        return failed(Failure::kWrite, "cannot write ");
      }
      // Without a way to claim room, at least the size limit is checked up front.
      if (::ftruncate(fd, newSize) != 0) {
        return failed(Failure::kWrite, "cannot write ");
      }
    }
  }
  if (!WriteAll(fd, bytes) || ::ftruncate(fd, newSize) != 0 || CurrentFlushCalls().fsync(fd) != 0) {
    return failed(Failure::kWrite, "cannot write ");
  }
  if (::close(fd) != 0) {
    const int error = errno;
    return FileReplaceResult::Failed(Failure::kWrite, error,
                                     Describe("cannot write " + path, error));
  }
  return FileReplaceResult::Success();
}

FileReplaceResult AtomicFileReplacement::Begin(const std::string& finalPath,
                                               const FileReplaceOptions& options) {
  Prepare(finalPath);
  FileReplaceResult opened = FileReplaceResult::Success();
  if (options.allowUnnamed) {
    opened = OpenUnnamed(folder_);
    if (!opened.ok()) {
      return opened;
    }
  }
  if (fd_ < 0) {
    opened = OpenNamed(folder_);
    if (!opened.ok()) {
      return opened;
    }
  }

  struct stat kept {};
  if (options.keepAttributes && ::stat(finalPath_.c_str(), &kept) == 0 && S_ISREG(kept.st_mode)) {
    // The owner can only be kept where the system allows it (as root, or a group of
    // one's own); otherwise the new file belongs to whoever writes it.
    if (::fchown(fd_, kept.st_uid, kept.st_gid) != 0) {
      errno = 0;
    }
    if (::fchmod(fd_, kept.st_mode & 07777) != 0) {
      const int error = errno;
      Abandon();
      return FileReplaceResult::Failed(
          Failure::kCreate, error, Describe("cannot set the permissions of " + finalPath_, error));
    }
  }
  return FileReplaceResult::Success();
}

// An unnamed file, when the system and the file system offer it; leaves fd_ at -1 and
// succeeds when they do not, so that a named file is used instead.
FileReplaceResult AtomicFileReplacement::OpenUnnamed(const std::string& folder) {
  // Linking the file in later goes through /proc/self/fd.
  if (::access("/proc/self/fd", X_OK) != 0) {
    return FileReplaceResult::Success();
  }
  const int fd =
      ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL) {
      return FileReplaceResult::Success();
    }
    return FileReplaceResult::Failed(
        Failure::kCreate, error,
        Describe("cannot create a temporary file beside " + finalPath_, error));
  }
  // Locked before it ever gets a name, so that no other process takes it for abandoned.
  // No other process can reach a file without a name, so the lock is never contended
  // here; HoldLocked says why a refused lock is no danger.
  static_cast<void>(HoldLocked(fd, LOCK_EX | LOCK_NB));
  fd_ = fd;
  openedOrder_ = g_openedCounter++;
  return FileReplaceResult::Success();
}

FileReplaceResult AtomicFileReplacement::OpenNamed(const std::string& folder) {
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::string candidate =
        folder + TemporaryFileName(stem_, static_cast<long>(::getpid()), g_nameCounter++);
    pendingSlot_ = SetPending(candidate);
    const int fd =
        ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
      const int error = errno;
      ClearPending(pendingSlot_);
      if (error == EEXIST) {
        continue;
      }
      return FileReplaceResult::Failed(
          Failure::kCreate, error,
          Describe("cannot create a temporary file beside " + finalPath_, error));
    }
    // A process looking for abandoned files holds its lock only for a moment. Between
    // the creation and the lock it may have taken the file for abandoned and removed
    // it; then the name no longer leads to it and another is tried. HoldLocked says why
    // a refused lock is no danger.
    static_cast<void>(HoldLocked(fd, LOCK_EX));
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && ::lstat(candidate.c_str(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
      fd_ = fd;
      openedOrder_ = g_openedCounter++;
      tempPath_ = candidate;
      return FileReplaceResult::Success();
    }
    ::close(fd);
    ClearPending(pendingSlot_);
  }
  return FileReplaceResult::Failed(
      Failure::kCreate, EEXIST,
      Describe("cannot create a temporary file beside " + finalPath_, EEXIST));
}

FileReplaceResult AtomicFileReplacement::Write(std::string_view bytes) {
  if (fd_ < 0) {
    return FileReplaceResult::Failed(Failure::kWrite, EBADF, Describe("no file open", EBADF));
  }
  if (!WriteAll(fd_, bytes)) {
    const int error = errno;
    return FileReplaceResult::Failed(Failure::kWrite, error,
                                     Describe("cannot write " + finalPath_, error));
  }
  return FileReplaceResult::Success();
}

// Gives the unnamed file a temporary name in its folder, ready for the rename.
FileReplaceResult AtomicFileReplacement::LinkUnnamed() {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::string candidate =
        folder_ + TemporaryFileName(stem_, static_cast<long>(::getpid()), g_nameCounter++);
    pendingSlot_ = SetPending(candidate);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      tempPath_ = candidate;
      return FileReplaceResult::Success();
    }
    const int error = errno;
    ClearPending(pendingSlot_);
    if (error != EEXIST) {
      return FileReplaceResult::Failed(Failure::kCreate, error,
                                       Describe("cannot create " + finalPath_, error));
    }
  }
  return FileReplaceResult::Failed(Failure::kCreate, EEXIST,
                                   Describe("cannot create " + finalPath_, EEXIST));
}

FileReplaceResult AtomicFileReplacement::Commit() {
  if (fd_ < 0) {
    return FileReplaceResult::Failed(Failure::kWrite, EBADF, Describe("no file open", EBADF));
  }
  if (CurrentFlushCalls().fsync(fd_) != 0) {
    const int error = errno;
    Abandon();
    return FileReplaceResult::Failed(Failure::kWrite, error,
                                     Describe("cannot write " + finalPath_, error));
  }
  const FileReplaceResult placed = Place();
  if (placed.ok()) {
    SyncFolder(folder_);
  }
  return placed;
}

FileReplaceResult AtomicFileReplacement::Place() {
  // `what` is completed only after errno has been read.
  const auto failed = [this](Failure failure, const char* what) {
    const int error = errno;
    Abandon();
    return FileReplaceResult::Failed(failure, error, Describe(what + finalPath_, error));
  };
  // A second descriptor keeps the lock while the first is closed, which reports the
  // last write errors of some file systems.
  const int lockFd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (lockFd < 0) {
    return failed(Failure::kWrite, "cannot write ");
  }
  const int writeFd = fd_;
  fd_ = lockFd;
  if (::close(writeFd) != 0) {
    return failed(Failure::kWrite, "cannot write ");
  }
  if (tempPath_.empty()) {
    const FileReplaceResult linked = LinkUnnamed();
    if (!linked.ok()) {
      Abandon();
      return linked;
    }
  }
  if (::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
    return failed(Failure::kCreate, "cannot replace ");
  }
  ClearPending(pendingSlot_);
  tempPath_.clear();
  ::close(fd_);
  fd_ = -1;
  return FileReplaceResult::Success();
}

std::vector<FileReplaceResult> AtomicFileReplacement::CommitAll(
    const std::vector<AtomicFileReplacement*>& files) {
  std::vector<FileReplaceResult> results(files.size());
  const FlushCalls& calls = CurrentFlushCalls();
  if (files.size() == 1) {
    results[0] = files[0]->Commit();
    return results;
  }
  // The write-back of every file under way before the first wait.
  for (AtomicFileReplacement* file : files) {
    if (file->fd_ >= 0) {
      ::sync_file_range(file->fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
  }
  // One wait for each folder's file system, through the file of that folder opened first.
  std::vector<std::string> folders;
  for (const AtomicFileReplacement* file : files) {
    if (file->fd_ >= 0 &&
        std::find(folders.begin(), folders.end(), file->folder_) == folders.end()) {
      folders.push_back(file->folder_);
    }
  }
  std::vector<bool> flushed(files.size(), false);
  for (const std::string& folder : folders) {
    const AtomicFileReplacement* first = nullptr;
    for (const AtomicFileReplacement* file : files) {
      if (file->fd_ >= 0 && file->folder_ == folder &&
          (first == nullptr || file->openedOrder_ < first->openedOrder_)) {
        first = file;
      }
    }
    if (calls.syncfsFlushesFiles(first->fd_) && calls.syncfs(first->fd_) == 0) {
      for (std::size_t i = 0; i < files.size(); ++i) {
        flushed[i] = flushed[i] || (files[i]->fd_ >= 0 && files[i]->folder_ == folder);
      }
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    AtomicFileReplacement& file = *files[i];
    if (file.fd_ < 0) {
      results[i] =
          FileReplaceResult::Failed(Failure::kWrite, EBADF, Describe("no file open", EBADF));
      continue;
    }
    // Where syncfs failed, fsync tells which of the files it was.
    if (!flushed[i] && calls.fsync(file.fd_) != 0) {
      const int error = errno;
      file.Abandon();
      results[i] = FileReplaceResult::Failed(Failure::kWrite, error,
                                             Describe("cannot write " + file.finalPath_, error));
      continue;
    }
    results[i] = file.Place();
  }
  std::vector<std::string> placedFolders;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (results[i].ok() && std::find(placedFolders.begin(), placedFolders.end(),
                                     files[i]->folder_) == placedFolders.end()) {
      placedFolders.push_back(files[i]->folder_);
    }
  }
  for (const std::string& folder : placedFolders) {
    SyncFolder(folder);
  }
  return results;
}

void AtomicFileReplacement::Abandon() {
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    ClearPending(pendingSlot_);
    tempPath_.clear();
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

std::string ResolveSymbolicLinks(std::string path) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      return path;
    }
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 256), '\0');
    for (;;) {
      const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
      if (length < 0) {
        return path;
      }
      if (static_cast<std::size_t>(length) < target.size()) {
        target.resize(static_cast<std::size_t>(length));
        break;
      }
      target.resize(target.size() * 2);
    }
    if (target.empty() || target.front() != '/') {
      target = ExtractFilePath(path) + target;
    }
    path = std::move(target);
  }
  return path;
}

FileReplaceResult CheckReplaceable(const std::string& path, bool& exists) {
  exists = false;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    // rename() would replace a read-only file without asking, so its own write
    // permission is checked here; a folder of that name cannot be replaced at all.
    if (S_ISDIR(info.st_mode) || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
      const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
      return FileReplaceResult::Failed(Failure::kCreate, error,
                                       Describe("cannot write " + path, error));
    }
    exists = S_ISREG(info.st_mode);
  }
  return FileReplaceResult::Success();
}

void RemovePendingTemporaryFileOnSignal() {
  for (int slot = 0; slot < kPendingSlots; ++slot) {
    if (g_pendingState[slot].load(std::memory_order_acquire) == kSet) {
      ::unlink(g_pendingPath[slot]);
    }
  }
}

}  // namespace notarex
