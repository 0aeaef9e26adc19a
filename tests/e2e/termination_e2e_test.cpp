// The real front-end, started interactively, ended by a termination signal as the desktop
// session's end or `kill` does: the window closes as the user would close it, and the
// settings are written.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/run_process.h"
#include "tests/support/temp_folder.h"

namespace notarex::testing {
namespace {

// True once the process holds a socket: the front-end's first one is the pair through
// which it takes termination signals.
bool WaitForSocket(pid_t pid) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
  while (std::chrono::steady_clock::now() < end) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
      std::error_code ignored;
      if (std::filesystem::read_symlink(entry.path(), ignored).string().starts_with("socket:")) {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(TerminationEndToEndTest, SignalClosesTheWindowAndSavesTheSettings) {
  TempFolder temp;
  const std::string runner = temp / "app/notarex-runner";
  std::filesystem::create_directories(temp / "app");
  std::filesystem::copy_file(NOTAREX_RUNNER, runner);
  const std::string settings = temp.Write(
      "app/notarex-runner.ini",
      "[Setting]\r\nnotarexPath=" + std::string(NOTAREX_RECORD_ARGS) + "\r\nIconCnv=0\r\n");

  const pid_t pid =
      StartProcess(runner, {temp.Write("music/a.mid")}, {"QT_QPA_PLATFORM=offscreen"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForSocket(pid));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the window come up
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  EXPECT_EQ(WaitForExit(pid), 0);

  // The known keys are written at their places, the missing ones appended, and the
  // window's bounds are those it had.
  EXPECT_EQ(ReadFile(settings), "[Setting]\r\nnotarexPath=" + std::string(NOTAREX_RECORD_ARGS) +
                                    "\r\nIconCnv=0\r\nOutputFolder=" + temp / "app/" +
                                    "\r\nStayOnTop=0\r\nAutoClose=1\r\nScale=0\r\n\r\n"
                                    "[Software]\r\nVersion=503\r\n\r\n"
                                    "[Window]\r\nTop=100\r\nLeft=100\r\nHeight=246\r\n"
                                    "Width=299\r\n\r\n");
}

}  // namespace
}  // namespace notarex::testing
