/*
 * Checks what a start makes of the settings file: whether it opens the window or begins a batch
 * run, which settings it carries along, and what size the window gets. Two tables drive
 * parameterised tests, and each case makes its own file in a new temporary folder, so no case sees
 * another's files. The scene has to stand before DecideStart or LoadSettings is called, because
 * the file is read there. The last test passes a decision on to RunBatchStart, with fakes
 * recording the boxes and launches.
 */
#include "core/launch/start_decision.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/launch/batch_run.h"
#include "core/launch/message_boxes.h"
#include "tests/support/core_fakes.h"
#include "tests/support/temp_folder.h"

namespace notarex {
namespace {

using testing::RecordingLauncher;
using testing::ScriptedMessageBoxes;
using testing::TempFolder;

// Serves both as the default handed in for Place::PerUser and as the value expected back. It is
// compared as text only; nothing here creates or runs it.
constexpr const char* kPerUserConverter = "/usr/bin/notarex";

// What the settings' place gives when the file holds nothing.
enum class Place { BesideTheProgram, PerUser };

// {settings file, place, arguments} → the start's decision.
struct DecisionRow {
  // Becomes the end of the test's name, so it must be unique within its table and made of letters,
  // digits or underscores.
  const char* name;
  // Makes the settings file (or what bears its name); null: no file.
  void (*prepare)(const std::string& settingsPath);
  Place place;
  bool withArguments;
  StartKind kind;
  std::string notarexPath;  // "<per-user>": the per-user default converter
  bool readError;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecisionRow; without it a failure would print the row's raw bytes.
void PrintTo(const DecisionRow& row, std::ostream* os) {
  *os << row.name;
}

void Write(const std::string& path, const char* text) {
  testing::WriteFile(path, text);
}

// A batch run takes both an argument and icon conversion, which is on by default: IconCnv=0 with
// an argument gives Window, and so does IconCnv=1 without one.
const DecisionRow kDecisionRows[] = {
    {"NoFileNoArguments", nullptr, Place::BesideTheProgram, false, StartKind::Window, "", false},
    {"NoFileArgumentsBatchRunByDefault", nullptr, Place::BesideTheProgram, true,
     StartKind::BatchRun, "", false},
    {"IconConversionOffOpensTheWindow",
     [](const std::string& p) { Write(p, "[Setting]\r\nIconCnv=0\r\nnotarexPath=/opt/n\r\n"); },
     Place::BesideTheProgram, true, StartKind::Window, "/opt/n", false},
    {"IconConversionOnWithoutArgumentsOpensTheWindow",
     [](const std::string& p) { Write(p, "[Setting]\r\nIconCnv=1\r\n"); }, Place::BesideTheProgram,
     false, StartKind::Window, "", false},
    {"PerUserPlaceNamesItsConverter", nullptr, Place::PerUser, true, StartKind::BatchRun,
     "<per-user>", false},
    {"EmptyConverterPathTakesThePlacesDefault",
     [](const std::string& p) { Write(p, "[Setting]\r\nnotarexPath=\r\n"); }, Place::PerUser, true,
     StartKind::BatchRun, "<per-user>", false},
    {"FileNamesTheConverterOverThePlacesDefault",
     [](const std::string& p) { Write(p, "[Setting]\r\nnotarexPath=/opt/n\r\n"); }, Place::PerUser,
     false, StartKind::Window, "/opt/n", false},
    {"UnreadableFileIsReportedAndItsDefaultsStartABatchRun",
     [](const std::string& p) {
       // The relative target resolves in the link's own folder, so the link points to itself.
       // Opening it fails for every user, root included, which permission bits would not achieve.
       std::filesystem::create_symlink(std::filesystem::path(p).filename(), p);
     },
     Place::PerUser, true, StartKind::BatchRun, "<per-user>", true},
    {"FolderBearingTheNameIsNoFile",
     [](const std::string& p) { std::filesystem::create_directory(p); }, Place::BesideTheProgram,
     true, StartKind::BatchRun, "", false},
};

class StartDecisionTest : public ::testing::TestWithParam<DecisionRow> {
 protected:
  TempFolder temp;
};

TEST_P(StartDecisionTest, DecidesOnOneReadingOfTheFile) {
  const DecisionRow& row = GetParam();
  const SettingsLocation location{
      .settingsPath = temp / "notarex-runner.ini",
      .defaultOutputFolder = temp / "music/",
      .defaultConverterPath = row.place == Place::PerUser ? kPerUserConverter : "",
      .perUser = row.place == Place::PerUser,
  };
  if (row.prepare != nullptr) {
    row.prepare(location.settingsPath);
  }
  // a.mid is never created, so the expected kind must follow from an argument being given, not
  // from its file existing.
  const std::vector<std::string> arguments =
      row.withArguments ? std::vector<std::string>{temp / "a.mid"} : std::vector<std::string>{};
  const StartDecision decision = DecideStart(location, arguments);

  EXPECT_EQ(decision.kind, row.kind);
  EXPECT_EQ(decision.settings.location, location);
  const Settings& settings = decision.settings.stored.settings;
  // The two branches meet as std::string, so the text is compared, not a pointer.
  EXPECT_EQ(settings.notarexPath,
            row.notarexPath == "<per-user>" ? kPerUserConverter : row.notarexPath);
  // No row's file holds an OutputFolder, so the location's default must come through in every row.
  EXPECT_EQ(settings.outputFolder, temp / "music/");
  if (row.readError) {
    EXPECT_EQ(decision.settings.readError, "ファイル " + location.settingsPath + " は開けません");
    // A failed read still yields usable defaults; the row's BatchRun depends on iconCnv being
    // true.
    EXPECT_EQ(settings.scale, 0);
    EXPECT_TRUE(settings.iconCnv);
  } else {
    EXPECT_EQ(decision.settings.readError, std::nullopt);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, StartDecisionTest, ::testing::ValuesIn(kDecisionRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Height and Width wait for the window's outer size unless the file holds a number.
struct WindowSizeRow {
  const char* name;
  const char* file;
  std::int32_t height;
  std::int32_t width;
};

void PrintTo(const WindowSizeRow& row, std::ostream* os) {
  *os << row.name;
}

// Zero and negative numbers count as stored, so "not set" has to differ from 0. A $ marks
// hexadecimal: $10 gives 16, while the Height missing from that row falls back to 246.
const WindowSizeRow kWindowSizeRows[] = {
    {"NoneStoredTakesTheWindows", "[Window]\r\nTop=1\r\n", 246, 299},
    {"StoredZeroIsKept", "[Window]\r\nHeight=0\r\nWidth=0\r\n", 0, 0},
    {"StoredNumbersAreKept", "[Window]\r\nHeight=300\r\nWidth=-4\r\n", 300, -4},
    {"UnreadableNumbersTakeTheWindows", "[Window]\r\nHeight=abc\r\nWidth=\r\n", 246, 299},
    {"OneOfTwo", "[Window]\r\nWidth=$10\r\n", 246, 16},
};

class StoredWindowSizeTest : public ::testing::TestWithParam<WindowSizeRow> {};

TEST_P(StoredWindowSizeTest, UnsetSizesTakeTheWindowsOuterSize) {
  const WindowSizeRow& row = GetParam();
  TempFolder temp;
  const std::string path = temp.Write("notarex-runner.ini", row.file);
  // Height comes first, then width; the two differ, so swapping them would fail the test.
  const Settings sized = LoadSettings(path, "/opt/").WithWindowSize(246, 299);
  EXPECT_EQ(sized.height, row.height);
  EXPECT_EQ(sized.width, row.width);
}

INSTANTIATE_TEST_SUITE_P(Rows, StoredWindowSizeTest, ::testing::ValuesIn(kWindowSizeRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The batch run of such a decision reports the unreadable file first, then runs with
// the defaults: no converter beside the program, so notarex is missing.
TEST(BatchRunStartTest, ReportsTheUnreadableFileThenRunsOnTheDefaults) {
  TempFolder temp;
  const std::string settingsPath = temp / "notarex-runner.ini";
  std::filesystem::create_symlink("notarex-runner.ini", settingsPath);
  const StartDecision decision = DecideStart(SettingsLocation{.settingsPath = settingsPath,
                                                              .defaultOutputFolder = temp / "",
                                                              .defaultConverterPath = "",
                                                              .perUser = false},
                                             {temp / "a.mid"});
  ASSERT_EQ(decision.kind, StartKind::BatchRun);
  ScriptedMessageBoxes boxes;
  RecordingLauncher launcher;
  std::vector<std::string> errors;
  // Starts at 1 so that the 0 expected below shows both that the callback ran and that no box had
  // been shown by then.
  std::size_t boxesBeforeTheError = 1;
  const std::vector<std::string> rows = RunBatchStart(decision.settings, {temp / "a.mid"}, boxes,
                                                      launcher, [&](std::string_view message) {
                                                        errors.emplace_back(message);
                                                        boxesBeforeTheError = boxes.shown.size();
                                                      });
  EXPECT_EQ(errors, (std::vector<std::string>{"ファイル " + settingsPath + " は開けません"}));
  EXPECT_EQ(boxesBeforeTheError, 0u);
  // Stops the test here unless there is exactly one box, since the next line indexes it.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, kConverterMissing);
  EXPECT_TRUE(rows.empty());
  EXPECT_TRUE(launcher.launches.empty());
}

}  // namespace
}  // namespace notarex
