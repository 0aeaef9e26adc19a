#pragma once

#include <string>
#include <vector>

// Runs a program from an argv vector (no shell) in a given working folder and
// collects its exit status and output.

namespace notarex::midi::test {

struct ProgramRun {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& workingFolder);

// A fresh empty folder under the system's temporary folder, removed with its contents
// when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// The names in `folder`, sorted, without "." and "..".
std::vector<std::string> ListFolder(const std::string& folder);

}  // namespace notarex::midi::test
