#pragma once

#include <sys/resource.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"

// Runs a program from an argv vector (no shell) in a given working folder and
// collects its exit status and output.

namespace notarex::testing {

using notarex::testing::ReadFile;
using notarex::testing::TempFolder;

struct ProgramRun {
  int exitCode = -1;  // -1 when it did not exit normally
  int signal = 0;     // the signal that ended it, when one did
  std::string out;
  std::string err;
};

// Where the program's standard output and standard error go.
enum class StdoutTo { File, PipeWithoutReader };
enum class StderrTo { File, Terminal };

struct RunOptions {
  std::vector<std::pair<std::string, std::string>> setEnv;
  std::vector<std::string> unsetEnv;
  StdoutTo stdoutTo = StdoutTo::File;
  StderrTo stderrTo = StderrTo::File;
  rlim_t fileSizeLimit = RLIM_INFINITY;      // RLIMIT_FSIZE, bytes
  rlim_t addressSpaceLimit = RLIM_INFINITY;  // RLIMIT_AS, bytes
};

ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& workingFolder,
                      const RunOptions& options = {});

// The names in `folder`, sorted, without "." and "..".
std::vector<std::string> ListFolder(const std::string& folder);

}  // namespace notarex::testing
