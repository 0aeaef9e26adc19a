// The core's launch logic on Windows paths: the batch run's working folder, the
// overwrite question over real files with names outside the ANSI code page, and the
// converter's parameter text.

#include <gtest/gtest.h>

#include "core/launch/batch_run.h"
#include "core/launch/converter_launch.h"
#include "core/launch/message_boxes.h"
#include "tests/support/core_fakes.h"
#include "tests/support/temp_folder.h"

namespace notarex {
namespace {

using testing::LaunchRequest;
using testing::RecordingLauncher;
using testing::ScriptedMessageBoxes;
using testing::TempFolder;

TEST(WindowsBatchRunTest, LaunchesInTheFolderOfTheFirstArgument) {
  const TempFolder temp;
  const std::string converter = temp.Write("bin\\notarex.exe", "MZ");
  ScriptedMessageBoxes boxes;
  RecordingLauncher launcher;
  const std::vector<std::string> args = {temp / "曲\\readme.txt", "C:\\音楽\\a b.MID",
                                         "D:\\음악\\c.kar", "E:d.rmi"};
  const auto rows = RunBatch(args, converter, 2, boxes, launcher);
  EXPECT_EQ(rows, (std::vector<std::string>{"C:\\音楽\\a b.MID", "E:d.rmi"}));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(launcher.launches,
            (std::vector<LaunchRequest>{
                {converter, "/x2 \"C:\\音楽\\a b.MID\" \"E:d.rmi\"", temp / "曲\\"}}));
}

// The first row whose output exists in the output folder asks once; Cancel launches
// nothing. Output names follow "\" and ":", and names outside code page 932 are found.
TEST(WindowsOverwriteTest, ExistingOutputsAskAndCancelStops) {
  const TempFolder out;
  out.Write("음악.mus", "old");
  ScriptedMessageBoxes boxes({MessageAnswer::Cancel});
  RecordingLauncher launcher;
  const std::string converter = out.Write("notarex.exe", "MZ");
  const auto result =
      RunOnFileList({"C:\\in\\new.mid", "D:음악.MIDI"}, out.Path(), 0, converter, boxes, launcher);
  EXPECT_EQ(result, ListRunResult::Cancelled);
  ASSERT_EQ(boxes.shown.size(), 1U);
  EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::OkCancel);
  EXPECT_TRUE(launcher.launches.empty());
  EXPECT_EQ(testing::ReadFile(out / "음악.mus"), "old");
}

TEST(WindowsOverwriteTest, NoExistingOutputLaunchesWithoutAsking) {
  const TempFolder out;
  // A folder bearing the output name is no output.
  out.Write("song.mus\\inside", "");
  ScriptedMessageBoxes boxes;
  RecordingLauncher launcher;
  const std::string converter = out.Write("notarex.exe", "MZ");
  EXPECT_EQ(RunOnFileList({"C:\\a.b\\song.mid"}, out.Path(), 1, converter, boxes, launcher),
            ListRunResult::Launched);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(launcher.launches,
            (std::vector<LaunchRequest>{{converter, "/x1 \"C:\\a.b\\song.mid\"", out.Path()}}));
}

// An output folder written without its final "\" (a hand-edited settings file) is the
// folder the converter works in: its outputs are asked about, and the launch gets the
// folder as it stands.
TEST(WindowsOverwriteTest, FolderWithoutFinalDelimiterIsLookedInto) {
  const TempFolder temp;
  temp.Write("out\\曲.mus", "old");
  const std::string folder = temp / "out";
  ScriptedMessageBoxes boxes({MessageAnswer::Ok});
  RecordingLauncher launcher;
  const std::string converter = temp.Write("notarex.exe", "MZ");
  EXPECT_EQ(RunOnFileList({"D:\\in\\曲.mid"}, folder, 0, converter, boxes, launcher),
            ListRunResult::Launched);
  EXPECT_EQ(boxes.shown.size(), 1U);
  EXPECT_EQ(launcher.launches,
            (std::vector<LaunchRequest>{{converter, "/x0 \"D:\\in\\曲.mid\"", folder}}));
}

}  // namespace
}  // namespace notarex
