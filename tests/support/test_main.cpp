// The main of every test program. Besides running the tests, it writes their verdict
// (the exit code it is about to return) to the file named by NOTAREX_EXIT_CODE_FILE,
// when that is set, once all tests have run.
//
// scripts/wine-run.sh sets it: Wine's server kills the Linux side of a Windows process
// with SIGKILL when it is still there half a second after the Windows side ended, which
// a loaded machine can bring about. The program's own exit code is then lost; the
// verdict written here is not. The variable is taken out of the environment first, so
// that the programs a test starts (helpers, the test program itself again) never write
// the file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

constexpr char kCodeFileVariable[] = "NOTAREX_EXIT_CODE_FILE";

std::optional<std::string> TakeCodeFile() {
  const char* value = std::getenv(kCodeFileVariable);
  if (value == nullptr || *value == '\0') {
    return std::nullopt;
  }
  std::string path = value;
#ifdef _WIN32
  // An empty value removes the variable, from the system's environment too.
  _putenv_s(kCodeFileVariable, "");
#else
  unsetenv(kCodeFileVariable);
#endif
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::string> codeFile = TakeCodeFile();
  testing::InitGoogleMock(&argc, argv);
  const int code = RUN_ALL_TESTS();
  if (codeFile) {
    std::ofstream(*codeFile, std::ios::binary | std::ios::trunc) << code << '\n';
  }
  return code;
}
