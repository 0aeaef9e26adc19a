#include "platform/native_program_launcher.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/file_exists.h"

namespace notarex {

namespace {

// Only async-signal-safe calls may run between fork and exec: the front-end may have
// other threads (Qt's), whose locks a child could find taken.

void WriteErrorAndExit(int errorPipe, int error) {
  const char* bytes = reinterpret_cast<const char*>(&error);
  std::size_t done = 0;
  while (done < sizeof error) {
    const ssize_t written = ::write(errorPipe, bytes + done, sizeof error - done);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  ::_exit(127);
}

// Runs in the grandchild: the working folder, a clean signal state, no inherited
// descriptors beyond stdin/stdout/stderr, then the program. Returns never.
[[noreturn]] void ExecProgram(int errorPipe, const char* path, char* const argv[],
                              const char* folder) {
  sigset_t all;
  sigemptyset(&all);
  sigprocmask(SIG_SETMASK, &all, nullptr);
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  sigaction(SIGPIPE, &defaultAction, nullptr);

  // Every descriptor above stderr closes on exec, the error pipe included. Kernels
  // without CLOSE_RANGE_CLOEXEC leave the descriptors as they are (most are marked).
  ::close_range(3U, ~0U, CLOSE_RANGE_CLOEXEC);

  if (folder != nullptr && ::chdir(folder) != 0) {
    WriteErrorAndExit(errorPipe, errno);
  }
  ::execv(path, argv);
  WriteErrorAndExit(errorPipe, errno);
  ::_exit(127);  // not reached
}

}  // namespace

bool NativeProgramLauncher::LaunchProgram(const std::string& program,
                                          const std::optional<std::string>& parameters,
                                          const std::optional<std::string>& folder) {
  const bool hasFolder = folder.has_value() && !folder->empty();
  if (program.empty() || (hasFolder && !FolderExists(*folder))) {
    return false;
  }

  // A relative program path names a file in the caller's current folder, not in the
  // working folder the program is given.
  std::string path = program;
  if (path.front() != '/') {
    std::vector<char> current(PATH_MAX);
    if (::getcwd(current.data(), current.size()) == nullptr) {
      return false;
    }
    path = std::string(current.data()) + "/" + program;
  }

  // Everything the children need is built before fork.
  std::vector<std::string> words;
  if (parameters.has_value()) {
    words = SplitCommandLine(*parameters);
  }
  std::vector<char*> argv;
  argv.reserve(words.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  const char* workingFolder = hasFolder ? folder->c_str() : nullptr;

  // The grandchild reports a failed chdir or exec through this pipe; a successful exec
  // closes it (O_CLOEXEC), so the parent reads end-of-file.
  int errorPipe[2];
  if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
    return false;
  }

  const pid_t middle = ::fork();
  if (middle < 0) {
    ::close(errorPipe[0]);
    ::close(errorPipe[1]);
    return false;
  }
  if (middle == 0) {
    // The middle child leaves the caller's session and ends at once after starting the
    // grandchild, which is then adopted by init (or the nearest subreaper) and never
    // becomes a zombie of the caller.
    ::close(errorPipe[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild < 0) {
      WriteErrorAndExit(errorPipe[1], errno);
    }
    if (grandchild == 0) {
      ExecProgram(errorPipe[1], path.c_str(), argv.data(), workingFolder);
    }
    ::_exit(0);
  }

  ::close(errorPipe[1]);
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }

  int childError = 0;
  std::size_t got = 0;
  char* bytes = reinterpret_cast<char*>(&childError);
  while (got < sizeof childError) {
    const ssize_t n = ::read(errorPipe[0], bytes + got, sizeof childError - got);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  ::close(errorPipe[0]);

  const bool middleOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return middleOk && got == 0;
}

void NativeProgramLauncher::OpenDocument(const std::string& path) {
  QDesktopServices::openUrl(
      QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
}

}  // namespace notarex
