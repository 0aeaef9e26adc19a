// The real front-end as an ordinary user, with something already bearing the settings
// file's name beside it: the settings stay there, whatever state it is in, and what
// cannot be read or written there is reported in the error box (written to standard
// error once the program is being ended), never moved to the user's configuration folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/launch/application_title.h"
#include "tests/e2e/runner_process.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unprivileged_child.h"

namespace notarex::testing {
namespace {

const char* const kCannotCreate = "を作成できません.";
const char* const kCannotOpen = "は開けません.";

struct PlaceCase {
  const char* name;
  // Makes the settings file beside the program, written by the test, what the case needs.
  void (*prepare)(const std::string& settings);
  bool userOwnsTheFile;  // the file or folder belongs to the running user
  bool folderWritable;   // the user may create files in the program's folder
  const char* closeBox;  // the end of the box that the close gives
};

void PrintTo(const PlaceCase& place, std::ostream* os) {
  *os << place.name;
}

// The converter is a copy of the recording program that the user nobody can reach.
std::string SettingsText() {
  return "[Setting]\r\nnotarexPath=" + ReachableCopyOf(NOTAREX_RECORD_ARGS) + "\r\nIconCnv=0\r\n";
}

void MakeReadOnly(const std::string& settings) {
  ASSERT_EQ(::chmod(settings.c_str(), 0444), 0);
}

// A folder in which the user may create nothing either.
void MakeFolder(const std::string& settings) {
  ASSERT_TRUE(std::filesystem::remove(settings));
  ASSERT_TRUE(std::filesystem::create_directory(settings));
  ASSERT_EQ(::chmod(settings.c_str(), 0555), 0);
}

// Root's file that only root may read; without root, a file that nobody may read.
void MakeUnreadable(const std::string& settings) {
  ASSERT_EQ(::chmod(settings.c_str(), RunningAsRoot() ? 0600 : 0), 0);
}

class SettingsPlaceEndToEndTest : public ::testing::TestWithParam<PlaceCase> {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(home);
    GetParam().prepare(runner.Settings());
    before = Snapshot(runner.Settings());
    // The temporary folder, the program's folder and the home folder belong to the user
    // when the test runs as root; the settings file to root unless the case says so.
    if (RunningAsRoot()) {
      for (const std::string& path : {temp.Folder(), temp / "app", home}) {
        ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path;
      }
      if (GetParam().userOwnsTheFile) {
        ASSERT_EQ(::lchown(runner.Settings().c_str(), kNobody, kNobody), 0);
      }
    }
    if (!GetParam().folderWritable) {
      ASSERT_EQ(::chmod((temp / "app").c_str(), 0555), 0);
    }
  }
  void TearDown() override { ::chmod((temp / "app").c_str(), 0755); }

  // The bytes of a file, or what else bears the name.
  static std::string Snapshot(const std::string& path) {
    return std::filesystem::is_directory(path) ? std::string("a folder") : ReadFile(path);
  }

  // Runs the front-end as the user with `arguments` and `environment`; when `endIt`, it
  // is ended by a termination signal once it takes them. The exit status, a line break
  // and its standard error; nothing when the user cannot be become.
  std::optional<std::string> Run(const std::vector<std::string>& arguments,
                                 std::vector<std::string> environment, bool endIt) {
    environment.insert(environment.end(), {"HOME=" + home, "XDG_CONFIG_HOME="});
    return RunAsUnprivilegedChild(
        [&] {
          if (!runner.Start(arguments, environment)) {
            return std::string("not started");
          }
          if (endIt && (!WaitForSocket(runner.Pid()) || ::kill(runner.Pid(), SIGTERM) != 0)) {
            return std::string("not ended");
          }
          const int status = runner.WaitForExit();
          return std::to_string(status) + "\n" + runner.StandardError();
        },
        temp.Folder());
  }

  TempFolder temp;
  RunnerProcess runner{temp, SettingsText()};
  const std::string home = temp / "home";
  const std::string& settings = runner.Settings();
  std::string before;
};

// The window closes as the user would close it: the settings are written where the start
// found them, and the failure is the box; the old file is as it was, and nothing is put
// in the user's configuration folder.
TEST_P(SettingsPlaceEndToEndTest, CloseReportsTheFileBesideTheProgram) {
  const std::optional<std::string> report =
      Run({}, {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR="}, true);
  if (!report) {
    GTEST_SKIP() << "cannot run as an unprivileged user here";
  }
  EXPECT_EQ(report->substr(0, 2), "0\n") << *report;
  const std::string box =
      std::string(kApplicationTitle) + ": ファイル " + settings + " " + GetParam().closeBox + "\n";
  EXPECT_NE(report->find(box), std::string::npos) << *report;
  EXPECT_EQ(Snapshot(settings), before);
  EXPECT_FALSE(std::filesystem::exists(home + "/.config/notarex-runner"));
}

// The settings that the start cannot read.
class UnreadableSettingsPlaceEndToEndTest : public SettingsPlaceEndToEndTest {};

// Without a display a file argument is a batch run with the defaults; a settings file
// that cannot be read is named in the box as the file beside the program.
TEST_P(UnreadableSettingsPlaceEndToEndTest, LoadReportsTheFileBesideTheProgram) {
  const std::optional<std::string> report =
      Run({temp.Write("music/a.mid")}, NoDisplayEnvironment(), false);
  if (!report) {
    GTEST_SKIP() << "cannot run as an unprivileged user here";
  }
  const std::string box =
      std::string(kApplicationTitle) + ": ファイル " + settings + " " + kCannotOpen + "\n";
  EXPECT_NE(report->find(box), std::string::npos) << *report;
  EXPECT_EQ(report->find(".config"), std::string::npos) << *report;
  EXPECT_EQ(Snapshot(settings), before);
}

const PlaceCase kUnreadable{"UnreadableFileOfAnotherUser", MakeUnreadable, false, false,
                            kCannotOpen};

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPlaceEndToEndTest,
    ::testing::Values(
        PlaceCase{"ReadOnlyFileInAWritableFolder", MakeReadOnly, true, true, kCannotCreate},
        PlaceCase{"ReadOnlyFileInAReadOnlyFolder", MakeReadOnly, true, false, kCannotCreate},
        PlaceCase{"FolderBearingTheName", MakeFolder, true, false, kCannotCreate}, kUnreadable),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableSettingsPlaceEndToEndTest, ::testing::Values(kUnreadable),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace notarex::testing
