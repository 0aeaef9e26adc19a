/*
 * Runs a program in a forked child and returns how it ended and what it wrote. Captured output
 * goes through files in a temporary folder, so the parent can wait for the end first and read
 * afterwards without a full pipe blocking the child. A pipe or terminal is opened before the fork;
 * the child then sets up its streams, folder, environment and limits and becomes the program. When
 * a step in the child fails it exits with 127, which the caller sees as an ordinary exit code.
 */
#include "tests/notarex/run_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/temp_folder.h"

namespace notarex::testing {

ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& workingFolder,
                      const RunOptions& options) {
  TempFolder capture;
  const std::string outPath = capture / "stdout";
  const std::string errPath = capture / "stderr";
  std::vector<char*> args;
  for (const std::string& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  // execv finds the end of the arguments by this null pointer.
  args.push_back(nullptr);
  int pipeEnds[2] = {-1, -1};
  if (options.stdoutTo == StdoutTo::PipeWithoutReader) {
    if (::pipe(pipeEnds) != 0) {
      throw std::runtime_error("pipe failed");
    }
    ::close(pipeEnds[0]);  // the reader is gone before the program starts
  }
  // `terminal` is the side the parent holds, `terminalSide` the one that becomes the program's
  // standard error.
  int terminal = -1;
  int terminalSide = -1;
  if (options.stderrTo == StderrTo::Terminal &&
      ::openpty(&terminal, &terminalSide, nullptr, nullptr, nullptr) != 0) {
    throw std::runtime_error("openpty failed");
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid == 0) {
    const int out = options.stdoutTo == StdoutTo::PipeWithoutReader
                        ? pipeEnds[1]
                        : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = options.stderrTo == StderrTo::Terminal
                        ? terminalSide
                        : ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
        ::dup2(in, 0) < 0 || ::chdir(workingFolder.c_str()) != 0) {
      ::_exit(127);
    }
    for (const auto& [name, value] : options.setEnv) {
      ::setenv(name.c_str(), value.c_str(), 1);
    }
    for (const std::string& name : options.unsetEnv) {
      ::unsetenv(name.c_str());
    }
    for (const auto& [resource, limit] : {std::pair{RLIMIT_FSIZE, options.fileSizeLimit},
                                          std::pair{RLIMIT_AS, options.addressSpaceLimit}}) {
      // Soft and hard limit are equal, so an unprivileged program cannot raise its own.
      const rlimit bound{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
      if (limit != kNoLimit && ::setrlimit(resource, &bound) != 0) {
        ::_exit(127);
      }
    }
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  if (pipeEnds[1] >= 0) {
    ::close(pipeEnds[1]);
  }
  if (terminalSide >= 0) {
    ::close(terminalSide);
  }
  int status = 0;
  // A signal can interrupt the wait, which is then begun again; `status` is filled in only when it
  // succeeds.
  while (::waitpid(pid, &status, 0) < 0) {
  }
  // Held open until the program has ended, since closing it earlier would hang up the program's
  // terminal.
  if (terminal >= 0) {
    ::close(terminal);
  }
  ProgramRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  // With the pipe there is no capture file to read, and `out` stays empty.
  if (options.stdoutTo == StdoutTo::File) {
    run.out = ReadFile(outPath);
  }
  if (options.stderrTo == StderrTo::File) {
    run.err = ReadFile(errPath);
  }
  return run;
}

}  // namespace notarex::testing
