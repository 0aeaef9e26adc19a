// The shell launch on Windows, checked with the recording child (record_args_windows.cpp):
// what command line, words and working folder the started program gets.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/launch/command_line.h"
#include "core/launch/converter_launch.h"
#include "core/text/wide_text.h"
#include "platform/process/native_program_launcher.h"
#include "tests/support/core_fakes.h"
#include "tests/support/temp_folder.h"

namespace notarex {
namespace {

namespace fs = std::filesystem;
using testing::BytesOf;
using ::testing::ElementsAreArray;
using testing::PathOf;

// The recorder as the system names it (the build folder is on drive Z:).
std::string Recorder() {
  std::string path = NOTAREX_BUILD_DIR "/tests/record_args.exe";
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string CurrentFolder() {
  wchar_t folder[MAX_PATH * 4];
  const DWORD length = ::GetCurrentDirectoryW(MAX_PATH * 4, folder);
  return Utf8FromWide(std::wstring_view(folder, length));
}

// What the recording child wrote about itself.
struct Record {
  std::string commandLine;
  std::string folder;
  std::vector<std::string> words;         // by the program's rule
  std::vector<std::string> runtimeWords;  // by the C runtime's rule
};

// The command line without its first word (the program, quoted or not) and the one
// blank the shell puts after it: the parameter text the program was given.
std::string ParameterText(const std::string& commandLine) {
  std::size_t end = 0;
  if (!commandLine.empty() && commandLine[0] == '"') {
    end = commandLine.find('"', 1);
    end = end == std::string::npos ? commandLine.size() : end + 1;
  } else {
    end = std::min(commandLine.find(' '), commandLine.size());
  }
  if (end < commandLine.size() && commandLine[end] == ' ') {
    ++end;
  }
  return commandLine.substr(end);
}

// A new folder in `parent`. The test program's temporary folder may be one that an earlier
// test program of the same process id could not remove while its child still ran in it.
fs::path FreshFolder(const fs::path& parent) {
  for (unsigned i = 0;; ++i) {
    const fs::path candidate =
        parent / (std::to_wstring(::GetTickCount64()) + L"-" + std::to_wstring(i));
    if (fs::create_directory(candidate)) {
      return candidate;
    }
  }
}

class NativeProgramLauncherWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recordPath_ = base_ / L"record";
    ::SetEnvironmentVariableW(L"RECORD_ARGS_OUT", recordPath_.c_str());
    previousFolder_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(previousFolder_);
    ::SetEnvironmentVariableW(L"RECORD_ARGS_OUT", nullptr);
  }

  bool RecordExists() const { return fs::exists(recordPath_); }

  // Waits until the child has written its record: the launch does not wait for the
  // child, so the record comes later (a lost child fails the test at the deadline).
  // The record once it can be read whole. It appears whole (the recorder renames it into
  // place), but under Wine an open right after the rename can still fail for a moment.
  std::optional<Record> WaitForRecord() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      if (RecordExists()) {
        if (std::optional<Record> record = ReadRecord()) {
          return record;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ReadRecord();
  }

  std::optional<Record> ReadRecord() const {
    std::ifstream in(recordPath_, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> fields;
    for (std::size_t start = 0; start < bytes.size();) {
      const std::size_t end = bytes.find('\0', start);
      fields.push_back(bytes.substr(start, end - start));
      start = end + 1;
    }
    if (fields.size() < 3) {
      return std::nullopt;
    }
    Record record;
    record.commandLine = fields[0];
    record.folder = fields[1];
    const std::size_t count = std::stoul(fields[2]);
    if (fields.size() < 3 + count) {
      return std::nullopt;
    }
    record.words.assign(fields.begin() + 3, fields.begin() + 3 + count);
    record.runtimeWords.assign(fields.begin() + 3 + count, fields.end());
    return record;
  }

  testing::TempFolder temp_;
  fs::path base_ = FreshFolder(PathOf(temp_.Folder()));
  fs::path recordPath_;
  fs::path previousFolder_;
  NativeProgramLauncher launcher_;
};

// ---- accepted launches -------------------------------------------------------------

enum class FolderKind { Named, Empty, Absent };

struct LaunchCase {
  const char* name;
  std::optional<std::string> parameters;
  std::vector<std::string> words;  // what the child's rule makes of them
  FolderKind folder = FolderKind::Named;
};

const LaunchCase kLaunchCases[] = {
    {"FileArguments", "/x1 \"C:\\a b\\x.mid\" \"y.mid\"", {"/x1", "C:\\a b\\x.mid", "y.mid"}},
    {"JapaneseAndKorean",
     "/x0 \"C:\\曲 集\\ソ表.mid\" 한국어.mid",
     {"/x0", "C:\\曲 集\\ソ表.mid", "한국어.mid"}},
    {"BackslashBeforeQuoteIsNoEscape",
     "/x2 \"C:\\My Music\\\" a\\\"b c\"",
     {"/x2", "C:\\My Music\\", "a\\b c"}},
    {"BlanksAndEmptyQuotesAsGiven", "  \"\"  a  \"\"  ", {"a"}},
    {"PatternInCurrentFolder", "/x2 *.mid", {"/x2", "*.mid"}, FolderKind::Empty},
    {"PlainRun", std::nullopt, {}, FolderKind::Absent},
};

void PrintTo(const LaunchCase& c, std::ostream* os) {
  *os << c.name;
}

class AcceptedWindowsLaunchTest : public NativeProgramLauncherWindowsTest,
                                  public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(AcceptedWindowsLaunchTest, ParameterTextArrivesVerbatimInTheFolder) {
  const LaunchCase& c = GetParam();
  // A working folder with a blank, Japanese and Korean in its name, passed with its
  // trailing delimiter as the program does; the current folder is another one.
  const fs::path named = base_ / PathOf("作業 폴더");
  const fs::path current = base_ / L"current";
  fs::create_directory(named);
  fs::create_directory(current);
  fs::current_path(current);

  std::optional<std::string> folder;
  std::string expectedFolder = CurrentFolder();
  if (c.folder == FolderKind::Named) {
    folder = BytesOf(named) + "\\";
    expectedFolder = BytesOf(named);
  } else if (c.folder == FolderKind::Empty) {
    folder = "";
  }

  ASSERT_TRUE(launcher_.LaunchProgram(Recorder(), c.parameters, folder));
  const std::optional<Record> record = WaitForRecord();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(ParameterText(record->commandLine), c.parameters.value_or(""));
  EXPECT_THAT(record->words, ElementsAreArray(c.words));
  EXPECT_EQ(record->folder, expectedFolder);
}

INSTANTIATE_TEST_SUITE_P(Table, AcceptedWindowsLaunchTest, ::testing::ValuesIn(kLaunchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NativeProgramLauncherWindowsTest, ProgramWithJapaneseAndKoreanInItsPathStarts) {
  const fs::path folder = base_ / PathOf("録音 녹음");
  fs::create_directory(folder);
  const fs::path program = folder / PathOf("記録 기록.exe");
  fs::copy_file(PathOf(Recorder()), program);
  ASSERT_TRUE(launcher_.LaunchProgram(BytesOf(program), "\"ファイル 파일.mid\"", BytesOf(folder)));
  const std::optional<Record> record = WaitForRecord();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(SplitCommandLine(record->commandLine).front(), BytesOf(program));
  EXPECT_THAT(record->words, ElementsAreArray({std::string("ファイル 파일.mid")}));
  EXPECT_EQ(record->folder, BytesOf(folder));
}

// The C runtime's rule reads a backslash before a double quote as an escaped quote; the
// program's words do not come from it.
TEST_F(NativeProgramLauncherWindowsTest, ProgramWordsDifferFromTheRuntimeWords) {
  ASSERT_TRUE(launcher_.LaunchProgram(Recorder(), "\"C:\\My Music\\\" next a\\\"b", std::nullopt));
  const std::optional<Record> record = WaitForRecord();
  ASSERT_TRUE(record.has_value());
  EXPECT_THAT(record->words, ElementsAreArray({std::string("C:\\My Music\\"), std::string("next"),
                                               std::string("a\\b")}));
  EXPECT_THAT(record->runtimeWords, ElementsAreArray({std::string("C:\\My Music\" next a\"b")}));
}

// ---- refused launches --------------------------------------------------------------

enum class ProgramKind { Recorder, Missing, Empty };

struct RefusedCase {
  const char* name;
  ProgramKind program;
  bool folderExists;
};

const RefusedCase kRefusedCases[] = {
    {"MissingProgram", ProgramKind::Missing, true},
    {"EmptyProgram", ProgramKind::Empty, true},
    {"MissingFolder", ProgramKind::Recorder, false},
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class RefusedWindowsLaunchTest : public NativeProgramLauncherWindowsTest,
                                 public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedWindowsLaunchTest, IsReportedAndNothingRuns) {
  const RefusedCase& c = GetParam();
  std::string program = Recorder();
  if (c.program == ProgramKind::Missing) {
    program = BytesOf(base_ / L"no-such-program.exe");
  } else if (c.program == ProgramKind::Empty) {
    program.clear();
  }
  const fs::path folder = c.folderExists ? base_ : base_ / L"missing";
  EXPECT_FALSE(launcher_.LaunchProgram(program, "/x0 \"a.mid\"", BytesOf(folder) + "\\"));
  // The shell refuses only once the program can no longer start.
  EXPECT_FALSE(RecordExists());
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedWindowsLaunchTest, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the command line's length --------------------------------------------------------

// A list whose command line takes the whole of Windows' limit reaches the converter
// whole, every file intact (the count matches the system's); one character more is
// refused as too long before the launch, where Windows would cut the line short and the
// last files would never arrive.
TEST_F(NativeProgramLauncherWindowsTest, ListUpToTheLimitArrivesWholeLongerIsRefused) {
  const std::string program = Recorder();
  const std::string folder = BytesOf(base_) + "\\";
  std::vector<std::string> rows;
  const auto units = [&] {
    return WindowsCommandLineUnits(program, NoteNameSwitch(0) + BuildFileArguments(rows));
  };
  for (int i = 0; units() + 60 < kCommandLineLimit; ++i) {
    rows.push_back("Z:\\music\\folder-with-a-long-name\\曲-" + std::to_string(10000 + i) + ".mid");
  }
  rows.push_back(std::string(kCommandLineLimit - units() - 3, 'z'));
  ASSERT_EQ(units(), kCommandLineLimit);

  testing::ScriptedMessageBoxes boxes;
  ASSERT_EQ(RunOnFileList(rows, folder, 0, program, boxes, launcher_), ListRunResult::Launched);
  const std::optional<Record> record = WaitForRecord();
  ASSERT_TRUE(record.has_value());
  std::vector<std::string> expected = {"/x0"};
  expected.insert(expected.end(), rows.begin(), rows.end());
  EXPECT_EQ(record->words, expected);

  fs::remove(recordPath_);
  rows.back() += "z";
  EXPECT_EQ(RunOnFileList(rows, folder, 0, program, boxes, launcher_), ListRunResult::TooLong);
  EXPECT_TRUE(boxes.shown.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(RecordExists());
}

}  // namespace
}  // namespace notarex
