#include "settings_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "path_rules.h"
#include "settings.h"

namespace notarex {

namespace {

// Links are followed at most this many times, like the system does.
constexpr int kMaxLinkDepth = 40;

std::string WriteErrorMessage(const std::string& path, int error) {
  return "ファイル " + path + " に書き込めません (" + std::strerror(error) + ")";
}

// An open file descriptor that is closed when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int get() const { return fd_; }
  // Closes now and reports the result (0, or -1 with errno).
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// The path that a chain of symbolic links at `path` ends at (also when it ends at
// nothing), so that the file, not the link, is replaced.
std::string ResolveLinks(std::string path) {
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

// Writes all of `bytes`, going on after short writes; false with errno on failure.
bool WriteAll(int fd, std::string_view bytes) {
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

// Creates a new, empty file beside `target` with a name nobody else uses. The
// permission bits are the process's usual ones for a new file (0666 less the umask).
std::optional<std::string> CreateTemporaryFile(const std::string& target, int& fd) {
  const std::string folder = ExtractFilePath(target);
  // Keep the name well under the system's limit for one name.
  const std::string stem = ExtractFileName(target).substr(0, 200);
  const auto seed =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = folder + "." + stem + "." + std::to_string(::getpid()) + "-" +
                                  std::to_string((seed + attempt * 7919u) % 1000000u) + ".tmp";
    fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      return candidate;
    }
    if (errno != EEXIST) {
      return std::nullopt;
    }
  }
  return std::nullopt;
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

}  // namespace

std::string OpenErrorMessage(const std::string& path) {
  return "ファイル " + path + " は開けません";
}

std::string CreateErrorMessage(const std::string& path) {
  return "ファイル " + path + " を作成できません";
}

std::string ReadSettingsFileBytes(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      return {};
    }
    throw SettingsFileError(OpenErrorMessage(path));
  }
  if (S_ISDIR(info.st_mode)) {
    return {};
  }
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    throw SettingsFileError(OpenErrorMessage(path));
  }
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw SettingsFileError(OpenErrorMessage(path));
    }
    if (count == 0) {
      return bytes;
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

void ReplaceSettingsFile(const std::string& path, std::string_view bytes) {
  const std::string target = ResolveLinks(path);

  std::optional<struct stat> kept;
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) {
    // rename() would replace a read-only file without asking, so its own write
    // permission is checked here; a folder of that name cannot be replaced at all.
    if (S_ISDIR(info.st_mode) || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      throw SettingsFileError(CreateErrorMessage(path));
    }
    kept = info;
  }

  int rawFd = -1;
  const std::optional<std::string> temporary = CreateTemporaryFile(target, rawFd);
  if (!temporary) {
    throw SettingsFileError(CreateErrorMessage(path));
  }
  FileDescriptor file(rawFd);
  const auto fail = [&](const std::string& message) {
    file.Close();
    ::unlink(temporary->c_str());
    throw SettingsFileError(message);
  };

  if (kept) {
    // The owner can only be kept where the system allows it (as root, or a group of
    // one's own); otherwise the new file belongs to whoever saves it.
    if (::fchown(file.get(), kept->st_uid, kept->st_gid) != 0) {
      errno = 0;
    }
    if (::fchmod(file.get(), kept->st_mode & 07777) != 0) {
      fail(CreateErrorMessage(path));
    }
  }
  if (!WriteAll(file.get(), bytes) || ::fsync(file.get()) != 0) {
    fail(WriteErrorMessage(path, errno));
  }
  if (file.Close() != 0) {
    const int error = errno;
    ::unlink(temporary->c_str());
    throw SettingsFileError(WriteErrorMessage(path, error));
  }
  if (::rename(temporary->c_str(), target.c_str()) != 0) {
    ::unlink(temporary->c_str());
    throw SettingsFileError(CreateErrorMessage(path));
  }
  SyncFolder(ExtractFilePath(target));
}

}  // namespace notarex
