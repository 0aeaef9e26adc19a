#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

// Runs a program from an argv vector (no shell) in a given working folder and
// collects its exit status and output.

namespace notarex::midi::test {

using notarex::testing::ReadFile;
using notarex::testing::TempFolder;

struct ProgramRun {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& workingFolder);

void WriteFile(const std::string& path, const std::string& bytes);
// The names in `folder`, sorted, without "." and "..".
std::vector<std::string> ListFolder(const std::string& folder);

}  // namespace notarex::midi::test
