/*
 * Starts a program with posix_spawn, waits for it and hands back its exit code, the signal that
 * ended it and what it wrote. RunProgram gathers in one list of file actions where the child's
 * three standard streams go, builds the words and the environment, spawns, and then closes its own
 * copies of the child's ends. Captured streams go to files in a temporary folder, so nothing has
 * to be read while the child runs. They are read back after the wait, before the folder is
 * removed.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_folder.h"

namespace notarex::testing {

namespace {

// The file actions of one start, given back when it is done.
class FileActions {
 public:
  FileActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// The limits go through util-linux's prlimit, which sets them on itself and then
// becomes the program: posix_spawn has no step that sets a resource limit.
std::vector<std::string> WithLimits(const std::vector<std::string>& argv,
                                    const RunOptions& options) {
  std::vector<std::string> limited;
  if (options.fileSizeLimit != kNoLimit) {
    limited.push_back("--fsize=" + std::to_string(options.fileSizeLimit));
  }
  if (options.addressSpaceLimit != kNoLimit) {
    limited.push_back("--as=" + std::to_string(options.addressSpaceLimit));
  }
  if (limited.empty()) {
    return argv;
  }
  // With a file size limit of 4096 alone, {"prog", "-x"} becomes {"/usr/bin/prlimit",
  // "--fsize=4096", "--", "prog", "-x"}. The "--" keeps prlimit from taking the program's options
  // as its own.
  limited.insert(limited.begin(), "/usr/bin/prlimit");
  limited.push_back("--");
  limited.insert(limited.end(), argv.begin(), argv.end());
  return limited;
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& workingFolder,
                      const RunOptions& options) {
  TempFolder capture;
  const std::string outPath = capture / "stdout";
  const std::string errPath = capture / "stderr";
  // The child carries out the actions in the order they are added, so the change of folder, added
  // last, does not affect how the paths before it are resolved.
  FileActions actions;
  ::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  int pipeEnds[2] = {-1, -1};
  if (options.stdoutTo == StdoutTo::PipeWithoutReader) {
    if (::pipe(pipeEnds) != 0) {
      throw std::runtime_error("pipe failed");
    }
    ::close(pipeEnds[0]);  // the reader is gone before the program starts
    ::posix_spawn_file_actions_adddup2(actions.get(), pipeEnds[1], 1);
  } else {
    ::posix_spawn_file_actions_addopen(actions.get(), 1, outPath.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  int terminal = -1;
  int terminalSide = -1;
  if (options.stderrTo == StderrTo::Terminal) {
    if (::openpty(&terminal, &terminalSide, nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
    ::posix_spawn_file_actions_adddup2(actions.get(), terminalSide, 2);
  } else {
    ::posix_spawn_file_actions_addopen(actions.get(), 2, errPath.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  ::posix_spawn_file_actions_addchdir_np(actions.get(), workingFolder.c_str());

  std::vector<std::string> environment;
  for (const auto& [name, value] : options.setEnv) {
    environment.push_back(name + "=" + value);
  }
  const std::vector<std::string> words = WithLimits(argv, options);
  const SpawnVectors vectors(words[0], {words.begin() + 1, words.end()}, environment,
                             options.unsetEnv);
  const pid_t pid = SpawnProcess(words[0], vectors, actions.get());
  // The actions name this descriptor by number, so it has to stay open until the spawn; the child
  // has its own copy afterwards.
  if (pipeEnds[1] >= 0) {
    ::close(pipeEnds[1]);
  }
  if (terminalSide >= 0) {
    ::close(terminalSide);
  }
  ProgramRun run;
  if (pid > 0) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    // A program ended by a signal gives exit code -1 and the signal's number; one that exited
    // gives its code and signal 0.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  } else {
    run.exitCode = 127;  // not started (as a shell reports it)
  }
  // Closed only after the wait: closing this side earlier would hang up the terminal under the
  // child.
  if (terminal >= 0) {
    ::close(terminal);
  }
  if (options.stdoutTo == StdoutTo::File) {
    run.out = ReadFile(outPath);
  }
  if (options.stderrTo == StderrTo::File) {
    run.err = ReadFile(errPath);
  }
  return run;
}

}  // namespace notarex::testing
