// The first start of the real front-end in a folder of the user's own, with a converter
// "notarex" beside it (the recording program under that name): only the settings file
// beside the program names the converter. With no settings file there, an empty one, a
// folder of that name or one whose notarexPath is empty, the window asks for the
// converter in the dialog "notarexのパス" and the close writes the converter chosen, here
// none; a batch run says that notarex is missing and launches nothing. Installed where
// the user may create nothing, the per-user settings take that converter by default.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/record_fields.h"
#include "tests/e2e/runner_process.h"
#include "tests/e2e/x_server.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unprivileged_child.h"

namespace notarex::testing {
namespace {

struct FirstStartCase {
  const char* name;
  void (*prepare)(const std::string& settings);  // the settings file beside the program
  bool closeWrites;                              // the close can write the settings file
};

void PrintTo(const FirstStartCase& c, std::ostream* os) {
  *os << c.name;
}

void NoFile(const std::string& settings) {
  ASSERT_TRUE(std::filesystem::remove(settings));
}
void EmptyFile(const std::string&) {}
void EmptyConverterPath(const std::string& settings) {
  WriteFile(settings, "[Setting]\r\nnotarexPath=\r\nIconCnv=1\r\n\r\n");
}
void FolderBearingTheName(const std::string& settings) {
  ASSERT_TRUE(std::filesystem::remove(settings));
  ASSERT_TRUE(std::filesystem::create_directory(settings));
}

class FirstStartEndToEndTest : public ::testing::TestWithParam<FirstStartCase> {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(NOTAREX_RECORD_ARGS, temp / "app/notarex");
    std::filesystem::create_directories(home);
    GetParam().prepare(runner.Settings());
  }

  TempFolder temp;
  RunnerProcess runner{temp, ""};
  const std::string home = temp / "home";
  const std::string record = temp / "record";
};

TEST_P(FirstStartEndToEndTest, BatchRunSaysTheConverterIsMissingAndLaunchesNothing) {
  LaunchWitness launches(record);
  std::vector<std::string> environment = NoDisplayEnvironment();
  environment.insert(environment.end(),
                     {"HOME=" + home, "XDG_CONFIG_HOME=", "RECORD_ARGS_OUT=" + record});
  ASSERT_EQ(runner.Run({temp.Write("music/a.mid")}, environment), 0);
  EXPECT_EQ(runner.StandardError(), "エラー: notarexが存在しません。\n");
  EXPECT_FALSE(launches.SawLaunch());
}

// Runs xdotool with `arguments` on `display`: true when it succeeded (a search: when it
// found a window).
bool XdoTool(const std::string& xdotool, const std::string& display,
             const std::vector<std::string>& arguments) {
  return RunProcess(xdotool, arguments, {"DISPLAY=" + display}) == 0;
}

bool PollFor(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// On a real display: the dialog opens, is cancelled with its Escape key, and the window
// is closed as the session's end closes it.
TEST_P(FirstStartEndToEndTest, InteractiveStartAsksForTheConverterAndTheCloseWritesNone) {
  const std::string xvfb = FindProgram("Xvfb");
  const std::string openbox = FindProgram("openbox");
  const std::string xdotool = FindProgram("xdotool");
  if (xvfb.empty() || openbox.empty() || xdotool.empty()) {
    GTEST_SKIP() << "needs Xvfb, openbox and xdotool";
  }
  XServerWithWindowManager server;
  ASSERT_TRUE(server.Start(xvfb, openbox));
  const std::string& display = server.Display();
  // libdbus keeps a buffer to the end of the process; a sanitizer build must not count
  // it as a leak.
  const std::string leaks = temp.Write("lsan_suppressions", "leak:libdbus-1.so\n");
  ASSERT_TRUE(runner.Start(
      {}, {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=", "HOME=" + home,
           "XDG_CONFIG_HOME=", "RECORD_ARGS_OUT=" + record, "LSAN_OPTIONS=suppressions=" + leaks}));
  const std::vector<std::string> findDialog = {"search", "--onlyvisible", "--name",
                                               "^notarexのパス$"};
  ASSERT_TRUE(PollFor([&] { return XdoTool(xdotool, display, findDialog); }))
      << "no dialog \"notarexのパス\"\n"
      << runner.StandardError();
  // Nothing is written at the start.
  EXPECT_EQ(std::filesystem::is_regular_file(runner.Settings()),
            GetParam().prepare != NoFile && GetParam().prepare != FolderBearingTheName);
  std::vector<std::string> cancel = findDialog;
  cancel.insert(cancel.end(), {"windowactivate", "--sync", "key", "Escape"});
  ASSERT_TRUE(PollFor([&] {
    XdoTool(xdotool, display, cancel);
    return !XdoTool(xdotool, display, findDialog);
  })) << "the dialog did not close";
  ASSERT_TRUE(WaitForSocket(runner.Pid()));
  ASSERT_EQ(::kill(runner.Pid(), SIGTERM), 0);
  EXPECT_EQ(runner.WaitForExit(), 0) << runner.StandardError();
  if (GetParam().closeWrites) {
    const std::string written = ReadFile(runner.Settings());
    EXPECT_NE(written.find("[Software]\r\nVersion=503\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\r\nnotarexPath=\r\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("app/notarex\r\n"), std::string::npos) << written;
  }
  EXPECT_FALSE(std::filesystem::exists(record)) << "the converter was launched";
}

// Installed in a folder where the user may create nothing, with no settings file beside
// it, the program keeps per-user settings, and there the converter beside it is the
// default: a batch run converts at once with it.
TEST(FirstStartInstalledEndToEndTest, PerUserSettingsTakeTheConverterBesideTheProgram) {
  TempFolder temp;
  RunnerProcess runner(temp, "");
  ASSERT_TRUE(std::filesystem::remove(runner.Settings()));
  const std::string converter = temp / "app/notarex";
  std::filesystem::copy_file(NOTAREX_RECORD_ARGS, converter);
  ASSERT_EQ(::chmod((temp / "app").c_str(), 0555), 0);
  const std::string home = temp / "home";
  std::filesystem::create_directories(home);
  const std::string record = home + "/record";
  const std::string midi = temp.Write("music/a.mid");
  if (RunningAsRoot()) {
    for (const std::string& path : {temp.Folder(), home}) {
      ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path;
    }
  }
  std::vector<std::string> environment = NoDisplayEnvironment();
  environment.insert(environment.end(),
                     {"HOME=" + home, "XDG_CONFIG_HOME=", "RECORD_ARGS_OUT=" + record});
  const std::optional<std::string> report = RunAsUnprivilegedChild(
      [&] {
        const int status = runner.Run({midi}, environment);
        return std::to_string(status) + "\n" + runner.StandardError();
      },
      temp.Folder());
  ::chmod((temp / "app").c_str(), 0755);
  if (!report) {
    GTEST_SKIP() << "cannot run as an unprivileged user here";
  }
  EXPECT_EQ(*report, "0\n");
  ASSERT_TRUE(WaitForFile(record));
  const auto fields = RecordFields(record);
  ASSERT_EQ(fields.size(), 5u + 3u);
  EXPECT_EQ(fields[5], converter);
  EXPECT_EQ(fields[7], midi);
}

INSTANTIATE_TEST_SUITE_P(
    SettingsBesideTheProgram, FirstStartEndToEndTest,
    ::testing::Values(FirstStartCase{"NoSettingsFile", NoFile, true},
                      FirstStartCase{"EmptySettingsFile", EmptyFile, true},
                      FirstStartCase{"EmptyConverterPath", EmptyConverterPath, true},
                      FirstStartCase{"FolderBearingTheName", FolderBearingTheName, false}),
    [](const ::testing::TestParamInfo<FirstStartCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace notarex::testing
