#pragma once

// Starts programs for tests (argument vector, no shell, posix_spawn): with extra
// environment variables, to their end or to be waited for. tests/support/run_program.h
// runs a program with its output collected over the same start.

#include <errno.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace notarex::testing {

// The argument vector and the environment for starting `program` with `arguments`:
// this process's environment with `extraEnvironment` ("NAME=value") in place of the
// variables of those names, and without the variables named in `unsetEnvironment`.
class SpawnVectors {
 public:
  SpawnVectors(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& extraEnvironment,
               const std::vector<std::string>& unsetEnvironment = {})
      : argvStrings_{program}, envStrings_(extraEnvironment) {
    argvStrings_.insert(argvStrings_.end(), arguments.begin(), arguments.end());
    std::vector<std::string> replaced = unsetEnvironment;
    for (const std::string& e : extraEnvironment) {
      replaced.push_back(e.substr(0, e.find('=')));
    }
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      if (std::find(replaced.begin(), replaced.end(), name) == replaced.end()) {
        envStrings_.push_back(entry);
      }
    }
    for (auto& a : argvStrings_) {
      argv_.push_back(a.data());
    }
    argv_.push_back(nullptr);
    for (auto& e : envStrings_) {
      envp_.push_back(e.data());
    }
    envp_.push_back(nullptr);
  }
  SpawnVectors(const SpawnVectors&) = delete;
  SpawnVectors& operator=(const SpawnVectors&) = delete;

  char* const* Argv() const { return argv_.data(); }
  char* const* Envp() const { return envp_.data(); }

 private:
  std::vector<std::string> argvStrings_;
  std::vector<std::string> envStrings_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

// Starts `vectors`' program (the argument vector, no shell) with `actions` on its
// file descriptors and working folder (null: none); its process id, or -1.
inline pid_t SpawnProcess(const std::string& program, const SpawnVectors& vectors,
                          const posix_spawn_file_actions_t* actions = nullptr) {
  pid_t pid = 0;
  if (::posix_spawn(&pid, program.c_str(), actions, nullptr, vectors.Argv(), vectors.Envp()) != 0) {
    return -1;
  }
  return pid;
}

// Starts a program (argument vector, no shell) with extra environment variables and
// returns its process id, or -1.
inline pid_t StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& extraEnvironment = {}) {
  return SpawnProcess(program, SpawnVectors(program, arguments, extraEnvironment));
}

// Waits for a started program to end: its exit status, or -1 when it did not exit
// normally.
inline int WaitForExit(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) {
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& extraEnvironment = {}) {
  const pid_t pid = StartProcess(program, arguments, extraEnvironment);
  return pid < 0 ? -1 : WaitForExit(pid);
}

// Tells whether the front-end launched the recording program (record_args) that writes
// `record`. Such a program is either still running when the front-end ends, and then
// becomes a child of this process, which adopts the orphans among its descendants; or it
// has ended before, after writing its record (the front-end collects the exit status of
// what it launched). A test that has reaped the front-end can thus tell at once.
class LaunchWitness {
 public:
  explicit LaunchWitness(std::string record) : record_(std::move(record)) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  }
  ~LaunchWitness() {
    ReapAll();
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  }
  LaunchWitness(const LaunchWitness&) = delete;
  LaunchWitness& operator=(const LaunchWitness&) = delete;

  // True when a launched program is running or has ended. Call it once the processes the
  // test started itself have been waited for.
  bool SawLaunch() const {
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, WNOHANG);
    const bool adopted = !(pid < 0 && errno == ECHILD);
    return adopted || std::filesystem::exists(record_);
  }

 private:
  static void ReapAll() {
    while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
  }

  std::string record_;
};

// Waits up to `limit` for `path` to exist.
inline bool WaitForFile(const std::string& path,
                        std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace notarex::testing
