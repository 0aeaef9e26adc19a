#include "core/launch/batch_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/core_fakes.h"
#include "tests/support/temp_folder.h"

namespace notarex {
namespace {

using testing::LaunchRequest;
using testing::RecordingLauncher;
using testing::ScriptedMessageBoxes;
using testing::ShownBox;
using testing::TempFolder;

class BatchRunTest : public ::testing::Test {
 protected:
  TempFolder temp;
  std::string converter = temp.Write("bin/notarex", "#!");
  ScriptedMessageBoxes boxes;
  RecordingLauncher launcher;
};

TEST_F(BatchRunTest, LaunchesAcceptedFilesInTheFolderOfTheFirstArgument) {
  const std::vector<std::string> args = {temp / "docs/readme.txt", "/music/a b.MID", "/music/c.kar",
                                         "/other/d.rmi"};
  const auto rows = RunBatch(args, converter, 1, boxes, launcher);

  EXPECT_EQ(rows, (std::vector<std::string>{"/music/a b.MID", "/other/d.rmi"}));
  EXPECT_TRUE(boxes.shown.empty());
  ASSERT_EQ(launcher.launches.size(), 1u);
  EXPECT_EQ(launcher.launches[0],
            (LaunchRequest{converter, "/x1 \"/music/a b.MID\" \"/other/d.rmi\"", temp / "docs/"}));
}

TEST_F(BatchRunTest, MissingConverterIsReportedBeforeArgumentsAreExamined) {
  const auto rows = RunBatch({"/music/a.mid"}, temp / "bin/none", 0, boxes, launcher);
  EXPECT_TRUE(rows.empty());
  EXPECT_TRUE(launcher.launches.empty());
  EXPECT_EQ(boxes.shown, (std::vector<ShownBox>{{std::string(kConverterMissing),
                                                 std::string(kErrorCaption), MessageButtons::Ok}}));
}

TEST_F(BatchRunTest, ConverterPathNamingAFolderCountsAsMissing) {
  RunBatch({"/music/a.mid"}, temp.Path() + "bin", 0, boxes, launcher);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, kConverterMissing);
  EXPECT_TRUE(launcher.launches.empty());
}

TEST_F(BatchRunTest, NothingAcceptedEndsSilently) {
  const auto rows = RunBatch({"/docs/a.txt", "/docs/b"}, converter, 0, boxes, launcher);
  EXPECT_TRUE(rows.empty());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(launcher.launches.empty());
}

TEST_F(BatchRunTest, ExistingOutputsAskOnceAndCancelLaunchesNothing) {
  temp.Write("music/a.mus");
  temp.Write("music/b.mus");
  boxes.answers = {MessageAnswer::Cancel};
  RunBatch({temp / "music/a.mid", temp / "music/b.mid"}, converter, 0, boxes, launcher);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, kConfirmCaption);
  EXPECT_TRUE(launcher.launches.empty());
}

TEST_F(BatchRunTest, ExistingOutputsConfirmedLaunchOnceWithBothFiles) {
  temp.Write("music/a.mus");
  temp.Write("music/b.mus");
  boxes.answers = {MessageAnswer::Ok};
  RunBatch({temp / "music/a.mid", temp / "music/b.mid"}, converter, 2, boxes, launcher);
  EXPECT_EQ(boxes.shown.size(), 1u);
  ASSERT_EQ(launcher.launches.size(), 1u);
  EXPECT_EQ(launcher.launches[0].parameters,
            "/x2 \"" + (temp / "music/a.mid") + "\" \"" + (temp / "music/b.mid") + "\"");
}

TEST_F(BatchRunTest, RefusedLaunchIsReported) {
  launcher.accept = false;
  RunBatch({"/music/a.mid"}, converter, 0, boxes, launcher);
  EXPECT_EQ(launcher.launches.size(), 1u);
  EXPECT_EQ(boxes.shown, (std::vector<ShownBox>{{std::string(kBatchLaunchFailed),
                                                 std::string(kErrorCaption), MessageButtons::Ok}}));
}

TEST_F(BatchRunTest, FirstArgumentWithoutFolderGivesAnEmptyWorkingFolder) {
  RunBatch({"a.mid"}, converter, 0, boxes, launcher);
  ASSERT_EQ(launcher.launches.size(), 1u);
  EXPECT_EQ(launcher.launches[0].folder, "");
}

struct StartsBatchRunCase {
  const char* name;
  const char* settings;  // nullptr: no settings file
  std::vector<std::string> arguments;
  bool batchRun;
};

const StartsBatchRunCase kStartsBatchRunCases[] = {
    {"NoFileIconCnvDefaultsOn", nullptr, {"/m/a.mid"}, true},
    {"IconCnvOn", "[Setting]\r\nIconCnv=1\r\n", {"/m/a.txt"}, true},
    {"IconCnvOff", "[Setting]\r\nIconCnv=0\r\n", {"/m/a.mid"}, false},
    {"NoArguments", "[Setting]\r\nIconCnv=1\r\n", {}, false},
};

class StartsBatchRunTest : public ::testing::TestWithParam<StartsBatchRunCase> {};

TEST_P(StartsBatchRunTest, FollowsIconCnvAndTheArguments) {
  const StartsBatchRunCase& c = GetParam();
  TempFolder temp;
  const std::string settings =
      c.settings != nullptr ? temp.Write("app.ini", c.settings) : temp / "app.ini";
  EXPECT_EQ(StartsBatchRun(settings, c.arguments), c.batchRun);
}

INSTANTIATE_TEST_SUITE_P(Table, StartsBatchRunTest, ::testing::ValuesIn(kStartsBatchRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartsBatchRunUnreadableTest, UnreadableSettingsFileLeavesIconCnvOn) {
  TempFolder temp;
  // A link to itself cannot be opened.
  std::filesystem::create_symlink("app.ini", temp / "app.ini");
  EXPECT_TRUE(StartsBatchRun(temp / "app.ini", {"/m/a.mid"}));
  EXPECT_FALSE(StartsBatchRun(temp / "app.ini", {}));
}

}  // namespace
}  // namespace notarex
