// The start: the batch run, which builds no window, and the main window's creation.

#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "platform/look/window_font.h"
#include "tests/support/unprivileged_child.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/main_icon.h"

namespace notarex::testing {
namespace {

using StartupTest = MainWindowTest;

// The batch run builds no window at all: it launches the converter in the folder of the
// first argument and the program ends, leaving the settings file as it was.
TEST_F(StartupTest, BatchRunLaunchesInTheFirstArgumentsFolderAndBuildsNoWidget) {
  WriteSettingsWithConverter({"Scale=1"});
  const std::string before = ReadFile(settingsPath);
  const std::vector<std::string> args = {temp / "docs/readme.txt", temp / "music/a b.mid",
                                         temp / "music/c.RMI"};
  const qsizetype widgets = QApplication::allWidgets().size();
  EXPECT_EQ(Start(args), nullptr);
  EXPECT_EQ(batchRuns, 1);
  EXPECT_EQ(QApplication::allWidgets().size(), widgets);
  EXPECT_EQ(batchRows, (std::vector<std::string>{args[1], args[2]}));
  ASSERT_EQ(launcher.launches.size(), 1u);
  EXPECT_EQ(
      launcher.launches[0],
      (LaunchRequest{converter, "/x1 \"" + args[1] + "\" \"" + args[2] + "\"", temp / "docs/"}));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(errorBoxes.empty());
  EXPECT_EQ(ReadFile(settingsPath), before);
}

TEST_F(StartupTest, BatchRunShowsTheBoxesOfTheBatchRun) {
  // No settings file: the defaults turn the batch run on, and name no converter.
  EXPECT_EQ(Start({temp / "music/a.mid"}), nullptr);
  EXPECT_EQ(Texts(boxes.shown), (std::vector<std::string>{std::string(kConverterMissing)}));
  EXPECT_EQ(boxes.shown[0].caption, kErrorCaption);
  EXPECT_TRUE(launcher.launches.empty());
  EXPECT_FALSE(std::filesystem::exists(settingsPath));  // no file is created
  WriteSettingsWithConverter({"Scale=7"});              // an unknown index marks the first style
  launcher.accept = false;
  EXPECT_EQ(Start({temp / "music/a.mid"}), nullptr);
  ASSERT_EQ(launcher.launches.size(), 1u);
  EXPECT_EQ(launcher.launches[0].parameters.value_or("").substr(0, 4), "/x0 ");
  EXPECT_EQ(Texts(boxes.shown), (std::vector<std::string>{std::string(kConverterMissing),
                                                          std::string(kBatchLaunchFailed)}));
  EXPECT_EQ(batchRuns, 2);
}

TEST_F(StartupTest, BatchRunWithNothingAcceptedEndsSilently) {
  WriteSettingsWithConverter();
  EXPECT_EQ(Start({temp / "docs/a.txt"}), nullptr);
  EXPECT_EQ(batchRuns, 1);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(launcher.launches.empty());
}

TEST_F(StartupTest, IconConversionOffOrNoArgumentsLeavesTheStartToTheWindow) {
  WriteSettingsWithConverter({"IconCnv=0"});
  EXPECT_EQ(DecideStart(programPath, {temp / "a.mid"}).kind, StartKind::Window);
  WriteSettingsWithConverter();
  EXPECT_EQ(DecideStart(programPath, {}).kind, StartKind::Window);
  EXPECT_TRUE(launcher.launches.empty());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(errorBoxes.empty());
}

TEST_F(StartupTest, IconConversionOffTakesArgumentsIntoTheListAfterTheConverterDialog) {
  WriteSettings({"IconCnv=0"});  // and no converter: the path dialog opens
  files.answers = {std::vector<std::string>{converter}};
  auto form = Start({temp / "a.mid", temp / "b.txt", temp / "c.midi"});
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(batchRuns, 0);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(launcher.launches.empty());
  ASSERT_EQ(files.requests.size(), 1u);
  EXPECT_EQ(files.requests[0].title, "notarexのパス");
  EXPECT_FALSE(files.requests[0].multiSelect);
  EXPECT_EQ(Find<TOpenDialog>(*form, "OpenDialog2")->FileName, converter);
  EXPECT_EQ(form->Rows(), (std::vector<std::string>{temp / "a.mid", temp / "c.midi"}));
}

TEST_F(StartupTest, InteractiveStartShowsTheProgramIconAndTheWindowFont) {
  WriteSettingsWithConverter({"IconCnv=0"});
  QApplication::setWindowIcon(QIcon());
  auto form = Start({temp / "a.mid"});
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->isVisible());
  EXPECT_TRUE(form->testAttribute(Qt::WA_SetWindowIcon));
  const QImage expected = MainIconPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(form->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
            expected);
  EXPECT_EQ(
      QApplication::windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
      expected);
  EXPECT_EQ(form->font().family(), WindowFontFamily());
  EXPECT_EQ(form->font().pixelSize(), 12);
}

TEST_F(StartupTest, NoArgumentsStartsInteractivelyWithDefaults) {
  auto form = Start();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->acceptDrops());
  // No converter: the path dialog was offered, and cancelling it leaves the path empty.
  EXPECT_EQ(files.requests.size(), 1u);
  const Settings settings = form->CurrentSettings();
  EXPECT_EQ(settings.outputFolder, temp / "bin/");
  EXPECT_EQ(settings.notarexPath, "");
  EXPECT_FALSE(settings.stayOnTop);
  EXPECT_TRUE(settings.autoClose);
  EXPECT_TRUE(settings.iconCnv);
  EXPECT_EQ(settings.scale, 0);
  EXPECT_EQ(Find<QLabel>(*form, "Label1")->text().toStdString(), temp / "bin/");
  EXPECT_FALSE(std::filesystem::exists(settingsPath));  // nothing is written at start
}

// The first start of a program whose settings live beside it: only the settings file
// names the converter, also when one lies beside the program. Without a usable
// notarexPath the window asks for the converter, and the close writes what was chosen
// (nothing, when the dialog was cancelled); a batch run says that notarex is missing.
struct FirstStartCase {
  const char* name;
  // Makes what bears the settings file's name, if anything; false when it cannot.
  void (*prepare)(const std::string& settingsPath);
  bool closeWrites;  // the close can write the settings file
};

void PrintTo(const FirstStartCase& c, std::ostream* os) {
  *os << c.name;
}

class FirstStartTest : public MainWindowTest, public ::testing::WithParamInterface<FirstStartCase> {
 protected:
  void SetUp() override { GetParam().prepare(settingsPath); }
  const std::string beside = temp.Write("bin/notarex", "converter");
};

TEST_P(FirstStartTest, InteractiveStartAsksForTheConverterAndTheCloseWritesTheAnswer) {
  {
    auto form = Start();
    ASSERT_EQ(files.requests.size(), 1u);
    // Title, filter and options as always, opened in the program's own folder.
    EXPECT_EQ(files.requests[0].title, "notarexのパス");
    EXPECT_EQ(files.requests[0].qtFilter, "notarex (notarex notarex.exe)");
    EXPECT_FALSE(files.requests[0].multiSelect);
    EXPECT_EQ(files.requests[0].defaultSuffix, kConverterDefaultExt);
    EXPECT_EQ(files.requests[0].initialFolder, temp / "bin/");
    EXPECT_EQ(files.requests[0].initialFile, "");
    EXPECT_EQ(Find<TOpenDialog>(*form, "OpenDialog2")->FileName, "");
    form->close();
  }
  if (GetParam().closeWrites) {
    const std::string written = ReadFile(settingsPath);
    EXPECT_NE(written.find("\r\nnotarexPath=\r\n"), std::string::npos) << written;
    EXPECT_EQ(written.find(beside), std::string::npos) << written;
  }
}

TEST_P(FirstStartTest, TheChosenConverterIsWritten) {
  files.answers = {std::vector<std::string>{converter}};
  {
    auto form = Start();
    ASSERT_EQ(files.requests.size(), 1u);
    form->close();
  }
  if (GetParam().closeWrites) {
    EXPECT_NE(ReadFile(settingsPath).find("\r\nnotarexPath=" + converter + "\r\n"),
              std::string::npos);
  }
}

TEST_P(FirstStartTest, BatchRunSaysTheConverterIsMissingAndLaunchesNothing) {
  EXPECT_EQ(Start({temp / "music/a.mid"}), nullptr);
  EXPECT_EQ(Texts(boxes.shown), (std::vector<std::string>{std::string(kConverterMissing)}));
  EXPECT_TRUE(launcher.launches.empty());
  EXPECT_EQ(batchRuns, 1);
}

void NoFile(const std::string&) {}
void EmptyFile(const std::string& settings) {
  WriteFile(settings, "");
}
void EmptyConverterPath(const std::string& settings) {
  WriteFile(settings, "[Setting]\r\nnotarexPath=\r\nIconCnv=1\r\n");
}
void FolderBearingTheName(const std::string& settings) {
  std::filesystem::create_directories(settings);
}
void LinkToItself(const std::string& settings) {
  std::filesystem::create_symlink(std::filesystem::path(settings).filename(), settings);
}

INSTANTIATE_TEST_SUITE_P(
    SettingsBesideTheProgram, FirstStartTest,
    ::testing::Values(FirstStartCase{"NoSettingsFile", NoFile, true},
                      FirstStartCase{"EmptySettingsFile", EmptyFile, true},
                      FirstStartCase{"EmptyConverterPath", EmptyConverterPath, true},
                      FirstStartCase{"FolderBearingTheName", FolderBearingTheName, false},
                      FirstStartCase{"UnreadableLinkToItself", LinkToItself, false}),
    [](const ::testing::TestParamInfo<FirstStartCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(StartupTest, ExistingConverterOpensNoDialogAndStayOnTopAppliesAfterShowing) {
  WriteSettingsWithConverter({"StayOnTop=1", "Scale=2", "AutoClose=0"});
  auto form = Start();
  EXPECT_TRUE(files.requests.empty());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(Find(*form, "MMStayOnTop")->isChecked());
  EXPECT_TRUE(Find(*form, "MMCnvx2")->isChecked());
  EXPECT_FALSE(Find(*form, "MMCnvClose")->isChecked());
}

TEST_F(StartupTest, ScaleOutOfRangeChecksTheFirstItemWithoutMessage) {
  WriteSettingsWithConverter({"Scale=7"});
  auto form = Start();
  EXPECT_TRUE(Find(*form, "MMCnvx0")->isChecked());
  EXPECT_FALSE(Find(*form, "MMCnvx1")->isChecked());
  EXPECT_FALSE(Find(*form, "MMCnvx2")->isChecked());
  EXPECT_TRUE(errorBoxes.empty());
  EXPECT_TRUE(boxes.shown.empty());
}

// Runs this test alone again in a new process of the user nobody: root reads files
// without read permission. Gives whether that process passed it. The process runs a copy
// of this program that nobody can reach, wherever the build folder lies.
void RunThisTestAsNobody() {
  const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter =
      std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name();
  const ReachableProgramCopy copy(std::filesystem::read_symlink("/proc/self/exe").string());
  const std::string& program = copy.Path();
  const std::optional<std::string> report = RunAsUnprivilegedChild(
      [&]() -> std::string {
        char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(filter.c_str()),
                              nullptr};
        ::execv(program.c_str(), argv);
        return "could not start the test program again";
      },
      program);
  ASSERT_TRUE(report.has_value()) << "could not become the user nobody";
  EXPECT_EQ(*report, "") << "the test failed as the user nobody";
}

TEST_F(StartupTest, UnreadableSettingsFileIsReportedAndDefaultsUsed) {
  if (RunningAsRoot()) {
    RunThisTestAsNobody();
    return;
  }
  WriteSettingsWithConverter({"Scale=2"});
  std::filesystem::permissions(settingsPath, std::filesystem::perms::none);
  auto form = Start();
  ASSERT_EQ(errorBoxes.size(), 1u);
  EXPECT_EQ(errorBoxes[0], "ファイル " + settingsPath + " は開けません");
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(Find(*form, "MMCnvx0")->isChecked());
}

}  // namespace
}  // namespace notarex::testing
