/*
 * Runs RunBatch with scripted message boxes and a recording launcher, so that no program starts,
 * and checks what it returns, shows and launches. A missing converter ends the run before the
 * arguments matter. After that, files are accepted by their extension, existing outputs lead to
 * one question for all of them, and one launch takes every accepted file. The .mid files named
 * here are never created; only the converter and the .mus outputs are.
 */
#include "core/launch/batch_run.h"

#include <gtest/gtest.h>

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
  // Must stay declared before `converter`, whose initialiser writes into this folder; members are
  // initialised in order of declaration.
  TempFolder temp;
  std::string converter = temp.Write("bin/notarex", "#!");
  ScriptedMessageBoxes boxes;
  RecordingLauncher launcher;
};

TEST_F(BatchRunTest, LaunchesAcceptedFilesInTheFolderOfTheFirstArgument) {
  // The first argument is not accepted, yet its folder still becomes the working folder. "a b.MID"
  // shows that the extension's case does not matter and that a blank needs the quotes in the
  // parameters; ".kar" is left out.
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
  // "bin" exists, as the folder that holds the converter, so a check for mere existence would let
  // this path through.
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
  // The single scripted answer covers both existing outputs, a.mus and b.mus.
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
  // The launcher still records the attempt but reports failure, so one launch and one error box
  // are expected, with no second try.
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

}  // namespace
}  // namespace notarex
