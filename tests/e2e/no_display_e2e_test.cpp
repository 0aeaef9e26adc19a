// The real front-end started where no display can be reached (no DISPLAY in a terminal,
// an ssh login, a DISPLAY whose server is gone): a batch run runs without one and writes
// its message boxes to standard error; the interactive start says so and fails.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/runner_process.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unprivileged_child.h"

namespace notarex::testing {
namespace {

// A display number whose X server socket does not exist, so that nothing answers there.
std::string UnreachableDisplay() {
  for (int number = 97;; --number) {
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
      return ":" + std::to_string(number);
    }
  }
}

struct NoDisplayCase {
  const char* name;
  std::vector<std::string> environment;
};

// A failing row says which case it is.
void PrintTo(const NoDisplayCase& row, std::ostream* os) {
  *os << row.name;
}

class NoDisplayEndToEndTest : public ::testing::TestWithParam<NoDisplayCase> {
 protected:
  std::string Settings(const std::string& converter, const std::string& more = "") const {
    return "[Setting]\r\nnotarexPath=" + converter + "\r\n" + more + "\r\n";
  }
  std::vector<std::string> Environment() const {
    std::vector<std::string> environment = GetParam().environment;
    environment.push_back("RECORD_ARGS_OUT=" + record);
    return environment;
  }

  TempFolder temp;
  const std::string record = temp / "record";
};

TEST_P(NoDisplayEndToEndTest, BatchRunConvertsWithoutADisplay) {
  RunnerProcess runner(temp, Settings(NOTAREX_RECORD_ARGS));
  const std::string a = temp.Write("music/a.mid");
  ASSERT_EQ(runner.Run({a}, Environment()), 0) << runner.StandardError();
  ASSERT_TRUE(WaitForFile(record));
  EXPECT_EQ(runner.StandardError(), "");
}

TEST_P(NoDisplayEndToEndTest, MissingConverterIsWrittenToStandardError) {
  RunnerProcess runner(temp, Settings(temp / "bin/none"));
  ASSERT_EQ(runner.Run({temp.Write("music/a.mid")}, Environment()), 0);
  EXPECT_EQ(runner.StandardError(), "エラー: notarexが存在しません。\n");
}

TEST_P(NoDisplayEndToEndTest, RefusedLaunchIsWrittenToStandardError) {
  // A converter file that may not be run: the launch is refused.
  const std::string converter = temp.Write("bin/notarex", "not a program");
  std::filesystem::permissions(
      converter, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  RunnerProcess runner(temp, Settings(converter));
  ASSERT_EQ(runner.Run({temp.Write("music/a.mid")}, Environment()), 0);
  EXPECT_EQ(runner.StandardError(), "エラー: notarexの実行に失敗しました。\n");
}

TEST_P(NoDisplayEndToEndTest, OverwriteQuestionIsAnsweredCancel) {
  LaunchWitness launches(record);
  RunnerProcess runner(temp, Settings(NOTAREX_RECORD_ARGS));
  const std::string a = temp.Write("music/a.mid");
  temp.Write("music/a.mus");
  ASSERT_EQ(runner.Run({a}, Environment()), 0);
  EXPECT_EQ(runner.StandardError(),
            "確認: 既にmusデータが存在するアイテムがあります。\n"
            "このまま実行して上書きしますか？ [Cancel]\n");
  EXPECT_FALSE(launches.SawLaunch());
}

TEST_P(NoDisplayEndToEndTest, UnreadableSettingsAreWrittenAndTheBatchRunGoesOn) {
  RunnerProcess runner(temp, "");
  // A link to itself cannot be opened: the error box, then all defaults (no converter).
  std::filesystem::remove(runner.Settings());
  std::filesystem::create_symlink("notarex-runner.ini", runner.Settings());
  ASSERT_EQ(runner.Run({temp.Write("music/a.mid")}, Environment()), 0);
  const std::string error = runner.StandardError();
  EXPECT_TRUE(error.starts_with("notarex実行ツール: ")) << error;
  EXPECT_TRUE(error.ends_with(".\nエラー: notarexが存在しません。\n")) << error;
}

TEST_P(NoDisplayEndToEndTest, InteractiveStartSaysSoAndFails) {
  const std::string settings = Settings(NOTAREX_RECORD_ARGS, "IconCnv=0\r\n");
  RunnerProcess runner(temp, settings);
  const int status = runner.Run({temp.Write("music/a.mid")}, Environment());
  EXPECT_GT(status, 0);
  const std::string error = runner.StandardError();
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), error.size() - 1) << "one line: " << error;
  EXPECT_EQ(ReadFile(runner.Settings()), settings);
}

TEST_P(NoDisplayEndToEndTest, NoArgumentsIsTheInteractiveStart) {
  RunnerProcess runner(temp, Settings(NOTAREX_RECORD_ARGS));
  EXPECT_GT(runner.Run({""}, Environment()), 0);
  EXPECT_NE(runner.StandardError().find("no display"), std::string::npos);
}

// Installed where the user may create nothing and with no settings file beside it, the
// program keeps its settings in the user's configuration folder; without a display the
// choice between batch run and window is made from those settings.
TEST(NoDisplayInstalledEndToEndTest, UsesTheSettingsOfTheUsersConfigurationFolder) {
  TempFolder temp;
  // Installed where the user may create nothing, with no settings file beside it.
  RunnerProcess runner(temp, "");
  ASSERT_TRUE(std::filesystem::remove(runner.Settings()));
  ASSERT_EQ(::chmod((temp / "app").c_str(), 0555), 0);
  const std::string home = temp / "home";
  const std::string record = home + "/record";
  temp.Write(
      "home/.config/notarex-runner/notarex-runner.ini",
      "[Setting]\r\nnotarexPath=" + ReachableCopyOf(NOTAREX_RECORD_ARGS) + "\r\nIconCnv=0\r\n\r\n");
  const std::string midi = temp.Write("music/a.mid");
  if (RunningAsRoot()) {
    for (const std::string& path :
         {temp.Folder(), home, home + "/.config", home + "/.config/notarex-runner",
          home + "/.config/notarex-runner/notarex-runner.ini"}) {
      ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path;
    }
  }
  std::vector<std::string> environment = NoDisplayEnvironment();
  environment.insert(environment.end(), {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                         "RECORD_ARGS_OUT=" + record});
  const std::optional<std::string> report = RunAsUnprivilegedChild(
      [&] {
        const int status = runner.Run({midi}, environment);
        return std::to_string(status) + "\n" + runner.StandardError();
      },
      temp.Folder());
  if (!report) {
    GTEST_SKIP() << "cannot run as an unprivileged user here";
  }
  EXPECT_EQ(report->substr(0, 2), "1\n") << *report;  // the window's start, which fails
  EXPECT_NE(report->find("no display"), std::string::npos) << *report;
  EXPECT_FALSE(std::filesystem::exists(record)) << "a batch run launched the converter";
}

INSTANTIATE_TEST_SUITE_P(Environments, NoDisplayEndToEndTest,
                         ::testing::Values(NoDisplayCase{"NothingSet", NoDisplayEnvironment()},
                                           NoDisplayCase{"DisplayWithoutServer",
                                                         {"QT_QPA_PLATFORM=", "WAYLAND_DISPLAY=",
                                                          "DISPLAY=" + UnreachableDisplay()}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarex::testing
