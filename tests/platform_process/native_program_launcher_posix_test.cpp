#include "platform/process/native_program_launcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"

namespace notarex {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;

const std::string kRecorder = NOTAREX_RECORD_ARGS;

// What the recording child wrote about itself.
struct Record {
  pid_t pid = 0;
  pid_t parent = 0;
  pid_t session = 0;
  std::string folder;
  std::string descriptors;
  std::vector<std::string> argv;
};

class NativeProgramLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = fs::canonical(folder_.Path());
    recordPath_ = temp_ / "record";
    ::setenv("RECORD_ARGS_OUT", recordPath_.c_str(), 1);
    ::unsetenv("RECORD_ARGS_WAIT_FOR");
    previousFolder_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(previousFolder_);
    ::unsetenv("RECORD_ARGS_OUT");
    ::unsetenv("RECORD_ARGS_WAIT_FOR");
  }

  bool RecordExists() const { return fs::exists(recordPath_); }

  // Waits until the child has written its record (bounded, so a lost child fails the
  // test instead of hanging it).
  std::optional<Record> WaitForRecord() const {
    for (int i = 0; i < 3000 && !RecordExists(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!RecordExists()) {
      return std::nullopt;
    }
    const std::string bytes = testing::ReadFile(recordPath_);
    std::vector<std::string> fields;
    for (std::size_t start = 0; start < bytes.size();) {
      const std::size_t end = bytes.find('\0', start);
      fields.push_back(bytes.substr(start, end - start));
      start = end + 1;
    }
    if (fields.size() < 5) {
      return std::nullopt;
    }
    Record record;
    record.pid = std::stoi(fields[0]);
    record.parent = std::stoi(fields[1]);
    record.session = std::stoi(fields[2]);
    record.folder = fields[3];
    record.descriptors = fields[4];
    record.argv.assign(fields.begin() + 5, fields.end());
    return record;
  }

  testing::TempFolder folder_;
  fs::path temp_;
  fs::path recordPath_;
  fs::path previousFolder_;
  NativeProgramLauncher launcher_;
};

// ---- accepted launches -------------------------------------------------------------

enum class FolderKind { Named, Empty, Absent };

struct LaunchCase {
  const char* name;
  std::optional<std::string> parameters;
  std::vector<std::string> arguments;  // what the child must see after argv[0]
  FolderKind folder = FolderKind::Named;
};

// A failing row says which case it is.
void PrintTo(const LaunchCase& row, std::ostream* os) {
  *os << row.name;
}

const LaunchCase kLaunchCases[] = {
    {"Blanks", "/x0 \"/a b/x.mid\"  \"c \t d\"", {"/x0", "/a b/x.mid", "c \t d"}},
    {"NonAscii", "/x1 \"/日本語/曲 1.mid\" ソ表", {"/x1", "/日本語/曲 1.mid", "ソ表"}},
    {"LeadingDash", "-rf \"--help\" - --", {"-rf", "--help", "-", "--"}},
    {"QuoteInsideStretch", "a\"b c\"d \"x\"y \"\" z", {"ab cd", "xy", "z"}},
    {"NoShellInvolved", "$HOME;echo * `id` >out |&", {"$HOME;echo", "*", "`id`", ">out", "|&"}},
    {"EmptyParameters", "", {}},
    {"AbsentParameters", std::nullopt, {}},
    {"EmptyFolderIsCurrentFolder", "/x2 *.mid", {"/x2", "*.mid"}, FolderKind::Empty},
    {"AbsentFolderIsCurrentFolder", std::nullopt, {}, FolderKind::Absent},
};

class AcceptedLaunchTest : public NativeProgramLauncherTest,
                           public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(AcceptedLaunchTest, ChildSeesArgumentsAndFolder) {
  const LaunchCase& c = GetParam();
  // A working folder with a blank and non-ASCII in its name, passed with its trailing
  // delimiter as the program does; the current folder is another one.
  const fs::path named = temp_ / "作業 folder";
  const fs::path current = temp_ / "current";
  fs::create_directory(named);
  fs::create_directory(current);
  fs::current_path(current);

  std::optional<std::string> folder;
  fs::path expectedFolder = current;
  if (c.folder == FolderKind::Named) {
    folder = named.string() + "/";
    expectedFolder = named;
  } else if (c.folder == FolderKind::Empty) {
    folder = "";
  }

  ASSERT_TRUE(launcher_.LaunchProgram(kRecorder, c.parameters, folder));
  const std::optional<Record> record = WaitForRecord();
  ASSERT_TRUE(record.has_value());
  std::vector<std::string> expectedArgv = {kRecorder};
  expectedArgv.insert(expectedArgv.end(), c.arguments.begin(), c.arguments.end());
  EXPECT_THAT(record->argv, ElementsAreArray(expectedArgv));
  EXPECT_EQ(record->folder, expectedFolder.string());
}

INSTANTIATE_TEST_SUITE_P(Table, AcceptedLaunchTest, ::testing::ValuesIn(kLaunchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- refused launches --------------------------------------------------------------

enum class ProgramKind { Recorder, Missing, PlainFile, Folder, Empty };
enum class RefusedFolder { Fine, Missing, IsAFile };

struct RefusedCase {
  const char* name;
  ProgramKind program;
  RefusedFolder folder;
  std::string parameters;
};

// A failing row says which case it is.
void PrintTo(const RefusedCase& row, std::ostream* os) {
  *os << row.name;
}

const RefusedCase kRefusedCases[] = {
    {"MissingProgram", ProgramKind::Missing, RefusedFolder::Fine, "/x0 a"},
    {"NonExecutableFile", ProgramKind::PlainFile, RefusedFolder::Fine, "/x0 a"},
    {"FolderAsProgram", ProgramKind::Folder, RefusedFolder::Fine, "/x0 a"},
    {"EmptyProgram", ProgramKind::Empty, RefusedFolder::Fine, "/x0 a"},
    {"MissingFolder", ProgramKind::Recorder, RefusedFolder::Missing, "/x0 a"},
    {"FolderIsAFile", ProgramKind::Recorder, RefusedFolder::IsAFile, "/x0 a"},
    // One argument longer than the system allows for a single string.
    {"E2BigOneLongArgument", ProgramKind::Recorder, RefusedFolder::Fine,
     "/x0 " + std::string(3 << 20, 'a')},
    // A few megabytes of short arguments: more than the whole argument area.
    {"E2BigManyArguments", ProgramKind::Recorder, RefusedFolder::Fine,
     [] {
       std::string text = "/x0";
       for (int i = 0; i < 1 << 20; ++i) {
         text += " \"a.mid\"";
       }
       return text;
     }()},
};

class RefusedLaunchTest : public NativeProgramLauncherTest,
                          public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLaunchTest, IsReportedAndNothingRuns) {
  const RefusedCase& c = GetParam();
  // The recorder itself, without permission to run it.
  const fs::path plainFile = temp_ / "plain-recorder";
  fs::copy_file(kRecorder, plainFile);
  fs::permissions(plainFile, fs::perms::owner_read | fs::perms::owner_write |
                                 fs::perms::group_read | fs::perms::others_read);

  std::string program;
  switch (c.program) {
    case ProgramKind::Recorder:
      program = kRecorder;
      break;
    case ProgramKind::Missing:
      program = (temp_ / "no-such-program").string();
      break;
    case ProgramKind::PlainFile:
      program = plainFile.string();
      break;
    case ProgramKind::Folder:
      program = temp_.string();
      break;
    case ProgramKind::Empty:
      program = "";
      break;
  }
  std::string folder = temp_.string() + "/";
  if (c.folder == RefusedFolder::Missing) {
    folder = (temp_ / "missing").string() + "/";
  } else if (c.folder == RefusedFolder::IsAFile) {
    folder = plainFile.string();
  }

  EXPECT_FALSE(launcher_.LaunchProgram(program, c.parameters, folder));
  // A refusal is only reported once the program can no longer start.
  EXPECT_FALSE(RecordExists());
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedLaunchTest, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- detachment --------------------------------------------------------------------

// The state letter of process `pid` ('Z' for a zombie that nobody has reaped), or
// nothing once the process has left the process table.
std::optional<char> ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= text.size()) {
    return std::nullopt;
  }
  return text[nameEnd + 2];
}

TEST_F(NativeProgramLauncherTest, ReturnsBeforeTheChildEndsAndLeavesNoZombie) {
  const fs::path go = temp_ / "go";
  ::setenv("RECORD_ARGS_WAIT_FOR", go.c_str(), 1);
  ASSERT_TRUE(launcher_.LaunchProgram(kRecorder, "x", temp_.string()));
  // The child is still held: the call did not wait for it.
  EXPECT_FALSE(RecordExists());

  std::ofstream(go) << "go";
  const std::optional<Record> record = WaitForRecord();
  ASSERT_TRUE(record.has_value());
  // It runs in a session of its own, apart from the front-end's terminal.
  EXPECT_NE(record->session, ::getsid(0));
  // Once it has ended, nothing of it is left: no zombie waits for the front-end, which
  // never asks how it ended.
  std::optional<char> state = ProcessState(record->pid);
  for (int i = 0; i < 1000 && state.has_value(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    state = ProcessState(record->pid);
  }
  EXPECT_EQ(state, std::nullopt) << "the child is still in the process table";
}

TEST_F(NativeProgramLauncherTest, ChildOutlivesTheProcessThatLaunchedIt) {
  const fs::path go = temp_ / "go";
  ::setenv("RECORD_ARGS_WAIT_FOR", go.c_str(), 1);
  const pid_t front = ::fork();
  ASSERT_GE(front, 0);
  if (front == 0) {
    // A stand-in front-end: launch and end at once.
    NativeProgramLauncher launcher;
    ::_exit(launcher.LaunchProgram(kRecorder, "alive", std::nullopt) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(front, &status, 0), front);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  std::ofstream(go) << "go";
  const std::optional<Record> record = WaitForRecord();
  ASSERT_TRUE(record.has_value());
  EXPECT_THAT(record->argv, ElementsAreArray({kRecorder, std::string("alive")}));
}

TEST_F(NativeProgramLauncherTest, ChildGetsOnlyTheStandardDescriptors) {
  // A descriptor that would be inherited across exec if nothing closed it.
  const int stray = ::open(temp_.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(stray, 0);
  const bool launched = launcher_.LaunchProgram(kRecorder, std::nullopt, std::nullopt);
  ::close(stray);
  ASSERT_TRUE(launched);
  const std::optional<Record> record = WaitForRecord();
  ASSERT_TRUE(record.has_value());
  std::vector<int> descriptors;
  for (std::size_t start = 0; start < record->descriptors.size();) {
    std::size_t end = record->descriptors.find(',', start);
    if (end == std::string::npos) {
      end = record->descriptors.size();
    }
    descriptors.push_back(std::stoi(record->descriptors.substr(start, end - start)));
    start = end + 1;
  }
  for (const int fd : descriptors) {
    EXPECT_LE(fd, 2) << "inherited descriptor " << fd;
  }
}

TEST_F(NativeProgramLauncherTest, RelativeProgramIsFoundFromTheCurrentFolder) {
  const fs::path work = temp_ / "work";
  fs::create_directory(work);
  fs::current_path(fs::path(kRecorder).parent_path());
  const std::string relative = fs::path(kRecorder).filename().string();
  ASSERT_TRUE(launcher_.LaunchProgram(relative, "r", work.string() + "/"));
  const std::optional<Record> record = WaitForRecord();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->folder, work.string());
  EXPECT_THAT(record->argv, ElementsAreArray({relative, std::string("r")}));
}

}  // namespace
}  // namespace notarex
