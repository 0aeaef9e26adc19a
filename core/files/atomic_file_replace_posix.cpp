#include "core/files/atomic_file_replace.h"
#include "core/files/file_replace_steps.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
// slot per thread (the converter writes several outputs at once, one a thread), so that
// no thread overwrites another's. Set before the name exists and cleared once it is gone
// or renamed. A buffer holds every path the system accepts: a longer one fails to be
// created (ENAMETOOLONG), so there is never a file whose clean-up this buffer would lose.
// The threads beyond the slots leave their files to the next replacement of that name.
// Enough for the converter's most: two threads a worker (one converts, one flushes) for
// 256 workers, and the program's own. Untouched slots take no memory.
constexpr int kPendingSlots = 520;
char g_pendingPath[kPendingSlots][PATH_MAX];
volatile std::sig_atomic_t g_pendingSet[kPendingSlots] = {};
std::atomic<int> g_slotsTaken{0};

// This thread's slot; -1 when all are taken.
int PendingSlot() {
  thread_local const int slot = g_slotsTaken.fetch_add(1);
  return slot < kPendingSlots ? slot : -1;
}

void SetPending(const std::string& path) {
  const int slot = PendingSlot();
  if (slot < 0) {
    return;
  }
  g_pendingSet[slot] = 0;
  // A path this long is refused by open() and link() alike; nothing to clean up.
  if (path.size() < sizeof g_pendingPath[slot]) {
    std::memcpy(g_pendingPath[slot], path.c_str(), path.size() + 1);
    g_pendingSet[slot] = 1;
  }
}

void ClearPending() {
  if (const int slot = PendingSlot(); slot >= 0) {
    g_pendingSet[slot] = 0;
  }
}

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
    ::fsync(fd);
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
  if (!WriteAll(fd, bytes) || ::ftruncate(fd, newSize) != 0 || ::fsync(fd) != 0) {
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
  return FileReplaceResult::Success();
}

FileReplaceResult AtomicFileReplacement::OpenNamed(const std::string& folder) {
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::string candidate =
        folder + TemporaryFileName(stem_, static_cast<long>(::getpid()), g_nameCounter++);
    SetPending(candidate);
    const int fd =
        ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
      const int error = errno;
      ClearPending();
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
      tempPath_ = candidate;
      return FileReplaceResult::Success();
    }
    ::close(fd);
    ClearPending();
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
    SetPending(candidate);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      tempPath_ = candidate;
      return FileReplaceResult::Success();
    }
    const int error = errno;
    ClearPending();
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
  // `what` is completed only after errno has been read.
  const auto failed = [this](Failure failure, const char* what) {
    const int error = errno;
    Abandon();
    return FileReplaceResult::Failed(failure, error, Describe(what + finalPath_, error));
  };
  if (::fsync(fd_) != 0) {
    return failed(Failure::kWrite, "cannot write ");
  }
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
  ClearPending();
  tempPath_.clear();
  ::close(fd_);
  fd_ = -1;
  SyncFolder(folder_);
  return FileReplaceResult::Success();
}

void AtomicFileReplacement::Abandon() {
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    ClearPending();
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
    if (g_pendingSet[slot] != 0) {
      ::unlink(g_pendingPath[slot]);
    }
  }
}

}  // namespace notarex
