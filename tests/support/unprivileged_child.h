#pragma once

// Runs a piece of a test in a forked child process that, when the test runs as root,
// has become the user nobody: root may write read-only files and unwritable folders,
// so the scenes about what a user may not write need an ordinary user.

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/temp_folder.h"

namespace notarex::testing {

inline constexpr uid_t kNobody = 65534;

inline bool RunningAsRoot() {
  return ::geteuid() == 0;
}

// Runs `body` in a forked child (as nobody when this process is root) and returns the
// text it produced; nothing when the child could not become nobody or, with
// `mustReach`, could not then enter that folder. A child that ends abnormally reports
// so in the text.
inline std::optional<std::string> RunAsUnprivilegedChild(const std::function<std::string()>& body,
                                                         const std::string& mustReach = "") {
  constexpr int kChildSkipped = 77;
  int channel[2];
  if (::pipe(channel) != 0) {
    return "pipe failed";
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    if (RunningAsRoot() &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 ||
         (!mustReach.empty() && ::access(mustReach.c_str(), X_OK) != 0))) {
      ::_exit(kChildSkipped);
    }
    std::string report;
    try {
      report = body();
    } catch (const std::exception& error) {
      report = std::string("unexpected exception: ") + error.what();
    }
    const char* data = report.data();
    std::size_t left = report.size();
    while (left > 0) {
      const ssize_t written = ::write(channel[1], data, left);
      if (written <= 0) {
        ::_exit(1);
      }
      data += written;
      left -= static_cast<std::size_t>(written);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string report;
  char buffer[4096];
  ssize_t count;
  while ((count = ::read(channel[0], buffer, sizeof buffer)) > 0) {
    report.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kChildSkipped) {
    return std::nullopt;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "child ended abnormally, status " + std::to_string(status);
  }
  return report;
}

// A copy of the program `original` in a fresh temporary folder that every user may enter,
// so that a child that has become nobody can run it wherever the build folder lies (a
// checkout in root's home folder, mode 0700, is closed to other users). Removed with
// its folder.
class ReachableProgramCopy {
 public:
  explicit ReachableProgramCopy(const std::string& original)
      : path_(folder_ / std::filesystem::path(original).filename().string()) {
    std::filesystem::copy_file(original, path_);
    ::chmod(folder_.Folder().c_str(), 0755);
    ::chmod(path_.c_str(), 0755);
  }

  const std::string& Path() const { return path_; }

 private:
  TempFolder folder_;
  std::string path_;
};

// One ReachableProgramCopy of `original` for the whole test program (removed at its end).
inline const std::string& ReachableCopyOf(const char* original) {
  static const ReachableProgramCopy copy(original);
  return copy.Path();
}

}  // namespace notarex::testing
