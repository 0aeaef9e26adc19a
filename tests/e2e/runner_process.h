#pragma once

// The real front-end as a process: copied beside its own settings file, started with
// extra environment variables (an empty value stands for an unset one), its standard
// error kept in a file, and waited for with a deadline.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_folder.h"

namespace notarex::testing {

// The environment of a start without any display, as in a terminal without a desktop
// session: the variables through which a platform, a display or the session's runtime
// folder could be found are empty.
inline std::vector<std::string> NoDisplayEnvironment(const std::string& display = "") {
  return {"QT_QPA_PLATFORM=", "WAYLAND_DISPLAY=", "DISPLAY=" + display, "XDG_RUNTIME_DIR="};
}

// True once the process catches SIGTERM: the signal mask that the kernel reports in
// /proc/<pid>/status ("SigCgt", hexadecimal, bit n-1 for signal n).
inline bool CatchesTermination(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("SigCgt:")) {
      const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
      return (caught >> (SIGTERM - 1)) & 1;
    }
  }
  return false;
}

// True once the process holds a socket and catches SIGTERM: the front-end's first socket
// is the pair through which it takes termination signals, and its handlers are installed
// right after the pair is made, so a signal from then on closes the window as the user
// would (a signal between the two would end the program at once).
inline bool WaitForSocket(pid_t pid) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
  while (std::chrono::steady_clock::now() < end) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
      std::error_code ignored;
      if (std::filesystem::read_symlink(entry.path(), ignored).string().starts_with("socket:") &&
          CatchesTermination(pid)) {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

class RunnerProcess {
 public:
  // Copies the front-end into `folder`/app beside the settings `settingsText`.
  RunnerProcess(const TempFolder& folder, const std::string& settingsText)
      : runner_(folder / "app/notarex-runner"),
        settings_(folder.Write("app/notarex-runner.ini", settingsText)),
        stderrPath_(folder / "stderr.txt") {
    std::filesystem::copy_file(NOTAREX_RUNNER, runner_);
  }
  ~RunnerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  const std::string& Settings() const { return settings_; }

  // Starts the front-end with `arguments` in `workingFolder` (empty: this process's).
  bool Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
             const std::string& workingFolder = "") {
    const SpawnVectors vectors(runner_, arguments, environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The front-end writes nothing to its standard output; what libraries report there
    // (fontconfig's FC_DEBUG) is kept with the standard error.
    posix_spawn_file_actions_adddup2(&actions, 2, 1);
    if (!workingFolder.empty()) {
      posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    }
    pid_ = SpawnProcess(runner_, vectors, &actions);
    posix_spawn_file_actions_destroy(&actions);
    return pid_ > 0;
  }

  pid_t Pid() const { return pid_; }

  // The exit status once the process has ended within `limit`; -1 when it did not exit
  // normally, -2 when it was still running (it is then killed).
  int WaitForExit(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (done < 0 || std::chrono::steady_clock::now() > end) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return -2;
  }

  // Runs to the end: Start and WaitForExit.
  int Run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
          const std::string& workingFolder = "") {
    return Start(arguments, environment, workingFolder) ? WaitForExit() : -3;
  }

  // What the process wrote to its standard error (and its standard output).
  std::string StandardError() const { return ReadFile(stderrPath_); }

 private:
  std::string runner_;
  std::string settings_;
  std::string stderrPath_;
  pid_t pid_ = -1;
};

}  // namespace notarex::testing
