#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Runs a program in a given working folder, without a shell, and collects its exit
// status and output: on Linux through the start of tests/support/run_process.h
// (posix_spawn), on Windows through CreateProcessW.

namespace notarex::testing {

struct ProgramRun {
  int exitCode = -1;  // -1 when it did not exit normally
  int signal = 0;     // the signal that ended it, when one did (Linux)
  std::string out;
  std::string err;
};

// Where the program's standard output and standard error go.
enum class StdoutTo { File, PipeWithoutReader };
enum class StderrTo { File, Terminal };

inline constexpr std::uint64_t kNoLimit = UINT64_MAX;

struct RunOptions {
  std::vector<std::pair<std::string, std::string>> setEnv;
  std::vector<std::string> unsetEnv;
  StdoutTo stdoutTo = StdoutTo::File;
  StderrTo stderrTo = StderrTo::File;          // Terminal: Linux only
  std::uint64_t fileSizeLimit = kNoLimit;      // RLIMIT_FSIZE, bytes (Linux only)
  std::uint64_t addressSpaceLimit = kNoLimit;  // RLIMIT_AS, bytes (Linux only)
};

// Linux: runs argv[0] with the argument vector `argv`. Windows: runs argv[0] with the
// command line `"argv[0]" argv[1] argv[2] ...`, the words as they are, separated by
// single blanks: a word that must keep its blanks carries its own double quotes, as the
// front-end writes them. Names are UTF-8 on both systems.
ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& workingFolder,
                      const RunOptions& options = {});

// The names in `folder`, sorted, without "." and "..".
std::vector<std::string> ListFolder(const std::string& folder);

}  // namespace notarex::testing
