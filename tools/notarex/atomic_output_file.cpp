#include "atomic_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/path_rules.h"

namespace notarex::midi {

namespace {

// The temporary file being written, for the signal handler. Set before the file is
// created and cleared after it is renamed or removed.
char g_tempPath[4096];
volatile std::sig_atomic_t g_tempPathSet = 0;

void RemoveTempOnSignal(int signal) {
  if (g_tempPathSet != 0) {
    ::unlink(g_tempPath);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

void InstallTemporaryFileCleanup() {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = RemoveTempOnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
  }
}

AtomicOutputFile::~AtomicOutputFile() {
  Abandon();
}

bool AtomicOutputFile::Open(const std::string& finalPath, std::string& error) {
  Abandon();
  finalPath_ = finalPath;
  // A short fixed name, so that a long output name never makes it too long.
  std::string pattern = ExtractFilePath(finalPath) + ".notarex-XXXXXX";
  if (pattern.size() >= sizeof g_tempPath) {
    error = "output path too long";
    return false;
  }
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  g_tempPathSet = 0;
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot create a temporary file: ") + std::strerror(errno);
    return false;
  }
  tempPath_.assign(name.data());
  std::memcpy(g_tempPath, name.data(), name.size());
  g_tempPathSet = 1;
  fd_ = fd;
  return true;
}

bool AtomicOutputFile::Commit(std::string& error) {
  if (fd_ < 0) {
    error = "no output file open";
    return false;
  }
  if (::fchmod(fd_, 0666 & ~CurrentUmask()) != 0 || ::fsync(fd_) != 0) {
    error = std::string("cannot write the output: ") + std::strerror(errno);
    Abandon();
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    error = std::string("cannot write the output: ") + std::strerror(errno);
    Abandon();
    return false;
  }
  if (::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
    error = "cannot replace " + finalPath_ + ": " + std::strerror(errno);
    Abandon();
    return false;
  }
  g_tempPathSet = 0;
  tempPath_.clear();
  return true;
}

void AtomicOutputFile::Abandon() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    g_tempPathSet = 0;
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}

}  // namespace notarex::midi
