// The converter's command line against the system's length limit: counted as Windows
// counts it (UTF-16 units, the quoted program, the terminating NUL), and a list run or
// batch run whose line would not fit is refused before anything is asked or started.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/launch/batch_run.h"
#include "core/launch/converter_launch.h"
#include "core/launch/message_boxes.h"
#include "tests/support/core_fakes.h"

namespace notarex {
namespace {

using testing::RecordingLauncher;
using testing::ScriptedMessageBoxes;

struct UnitsCase {
  const char* name;
  const char* program;
  const char* parameters;
  std::size_t units;
};

// A failing row says which case it is.
void PrintTo(const UnitsCase& row, std::ostream* os) {
  *os << row.name;
}

class WindowsCommandLineUnitsTest : public ::testing::TestWithParam<UnitsCase> {};

TEST_P(WindowsCommandLineUnitsTest, CountsAsCreateProcessDoes) {
  const UnitsCase& c = GetParam();
  EXPECT_EQ(WindowsCommandLineUnits(c.program, c.parameters), c.units);
}

// "<program>" <parameters> and the NUL: program + parameters + 4.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowsCommandLineUnitsTest,
    ::testing::Values(UnitsCase{"Ascii", "C:\\n.exe", "/x0 \"a.mid\"", 8 + 11 + 4},
                      UnitsCase{"NoParameters", "n.exe", "", 5 + 4},
                      // Three bytes of UTF-8, one unit of UTF-16 each.
                      UnitsCase{"Japanese", "C:\\曲\\n.exe", "\"曲.mid\"", 10 + 7 + 4},
                      // Four bytes of UTF-8, a surrogate pair.
                      UnitsCase{"BeyondTheBmp", "n.exe", "\"\xF0\x9F\x8E\xB5.mid\"", 5 + 8 + 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows whose command line with converter `program` and "/x0 " takes exactly `units`.
std::vector<std::string> RowsFilling(const std::string& program, std::size_t units) {
  const std::string row(50, 'a');
  std::vector<std::string> rows;
  while (WindowsCommandLineUnits(program, NoteNameSwitch(0) + BuildFileArguments(rows)) + 53 <
         units) {
    rows.push_back(row + ".mid");  // 54 more: the row, its quotes and a blank
  }
  const std::size_t now =
      WindowsCommandLineUnits(program, NoteNameSwitch(0) + BuildFileArguments(rows));
  rows.push_back(std::string(units - now - 3, 'b'));  // its quotes and the blank before
  return rows;
}

TEST(CommandLineLimitTest, ListThatFillsTheLineIsLaunchedOneCharacterMoreIsRefused) {
  const std::string program = "C:\\Program Files\\notarex\\notarex.exe";
  std::vector<std::string> rows = RowsFilling(program, 32767);
  ASSERT_EQ(WindowsCommandLineUnits(program, NoteNameSwitch(0) + BuildFileArguments(rows)), 32767U);
  {
    ScriptedMessageBoxes boxes;
    RecordingLauncher launcher;
    EXPECT_EQ(RunOnFileList(rows, "C:\\out\\", 0, program, boxes, launcher, kWindowsPaths, 32767),
              ListRunResult::Launched);
    ASSERT_EQ(launcher.launches.size(), 1U);
    EXPECT_EQ(launcher.launches[0].parameters, NoteNameSwitch(0) + BuildFileArguments(rows));
  }
  rows.back() += "c";
  ScriptedMessageBoxes boxes;
  RecordingLauncher launcher;
  EXPECT_EQ(RunOnFileList(rows, "C:\\out\\", 0, program, boxes, launcher, kWindowsPaths, 32767),
            ListRunResult::TooLong);
  EXPECT_TRUE(launcher.launches.empty());
  EXPECT_TRUE(boxes.shown.empty());  // not even the overwrite question
}

TEST(CommandLineLimitTest, NoLimitLeavesTheLengthToTheLaunch) {
  const std::vector<std::string> rows(1000, std::string(100, 'x') + ".mid");
  ScriptedMessageBoxes boxes;
  RecordingLauncher launcher;
  EXPECT_EQ(RunOnFileList(rows, "/out/", 1, "/usr/bin/notarex", boxes, launcher, kPosixPaths, 0),
            ListRunResult::Launched);
  EXPECT_EQ(launcher.launches.size(), 1U);
}

TEST(CommandLineLimitTest, BatchRunTooLongSaysHowToGoOnAndStartsNothing) {
  std::vector<std::string> arguments;
  for (int i = 0; i < 600; ++i) {
    arguments.push_back("C:\\Users\\someone\\Downloads\\midi-collection\\song-" +
                        std::to_string(1000 + i) + ".mid");
  }
  ScriptedMessageBoxes boxes;
  RecordingLauncher launcher;
  // The converter is checked for existence first: a file that is there (this test's own
  // source would do, but any existing path fits); the batch run needs one.
  const std::string converter = NOTAREX_SOURCE_DIR "/tests/core/command_line_length_test.cpp";
  const std::vector<std::string> rows =
      RunBatch(arguments, converter, 0, boxes, launcher, kWindowsPaths, 32767);
  EXPECT_EQ(rows.size(), 600U);
  EXPECT_TRUE(launcher.launches.empty());
  ASSERT_EQ(boxes.shown.size(), 1U);
  EXPECT_EQ(boxes.shown[0].text, kTooManyFilesForOneRun);
  EXPECT_EQ(boxes.shown[0].caption, kErrorCaption);
  EXPECT_NE(boxes.shown[0].text.find("フォルダで実行"), std::string::npos);
}

}  // namespace
}  // namespace notarex
