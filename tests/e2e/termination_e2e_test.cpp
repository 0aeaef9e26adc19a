// The real front-end, started interactively, ended by a termination signal as the desktop
// session's end or `kill` does: the window closes as the user would close it, and the
// settings are written.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>

#include "tests/e2e/runner_process.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_folder.h"

namespace notarex::testing {
namespace {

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
  // The signal may come before the window is up: the close then runs once it is.
  ASSERT_TRUE(WaitForSocket(pid));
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

// A termination signal while a dialog or message box of the start-up is open (it arrives
// before or while the box runs; either way the box's own loop takes it) closes the box
// at once and then runs the normal close: an interactive start writes its settings, a
// batch run ends without writing them.
struct StartupBoxCase {
  const char* name;
  std::string settings;
  bool settingsUnreadable;  // the settings file cannot be read: the error box opens
  std::vector<std::string> arguments;
  bool settingsWritten;
};

// A failing row says which case it is.
void PrintTo(const StartupBoxCase& row, std::ostream* os) {
  *os << row.name;
}

const StartupBoxCase kStartupBoxCases[] = {
    // No converter: the interactive start opens the converter-path dialog.
    {"ConverterPathDialog",
     "[Setting]\r\nnotarexPath=/nonexistent/notarex\r\nIconCnv=0\r\n",
     false,
     {},
     true},
    // No argument but an empty word: still the interactive start, with its dialog.
    {"EmptyWordGivesTheWindowAndItsDialog",
     "[Setting]\r\nnotarexPath=/nonexistent/notarex\r\n",
     false,
     {""},
     true},
    {"SettingsErrorBox", "", true, {}, false},
    // A batch run without its converter shows its error box.
    {"BatchRunErrorBox",
     "[Setting]\r\nnotarexPath=/nonexistent/notarex\r\n",
     false,
     {"music/a.mid"},
     false},
};

class StartupBoxTerminationTest : public ::testing::TestWithParam<StartupBoxCase> {};

TEST_P(StartupBoxTerminationTest, SignalClosesTheBoxAndEnds) {
  const StartupBoxCase& c = GetParam();
  TempFolder temp;
  RunnerProcess runner(temp, c.settings);
  if (c.settingsUnreadable) {
    // A link to itself cannot be opened.
    std::filesystem::remove(runner.Settings());
    std::filesystem::create_symlink("notarex-runner.ini", runner.Settings());
  }
  std::vector<std::string> arguments;
  for (const std::string& argument : c.arguments) {
    arguments.push_back(argument.empty() ? argument : temp.Write(argument));
  }
  ASSERT_TRUE(runner.Start(arguments, {"QT_QPA_PLATFORM=offscreen"}));
  ASSERT_TRUE(WaitForSocket(runner.Pid()));
  ASSERT_EQ(::kill(runner.Pid(), SIGTERM), 0);
  EXPECT_EQ(runner.WaitForExit(), 0) << runner.StandardError();
  if (!c.settingsUnreadable) {
    const std::string text = ReadFile(runner.Settings());
    EXPECT_EQ(text.find("[Software]") != std::string::npos, c.settingsWritten) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StartupBoxTerminationTest, ::testing::ValuesIn(kStartupBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarex::testing
