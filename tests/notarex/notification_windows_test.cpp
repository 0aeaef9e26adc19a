// The converter's notification on Windows, through the converter itself started as the
// desktop starts it (a console of its own): notarex_notice_probe.exe is main.cpp with a
// stand-in for Shell_NotifyIconW (notification_stand_in_windows.cpp), which records
// what it is given and answers as the shell does when the notification ends.

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/text/wide_text.h"
#include "tests/support/temp_folder.h"

namespace notarex::program {
namespace {

using testing::ReadFile;
using testing::TempFolder;

// The runs below start the probe, whose notifications are recorded; notarex.exe is only searched
// for its icon.
const std::string kProbe = NOTAREX_BUILD_DIR "/notarex_notice_probe.exe";
const std::string kNotarex = NOTAREX_BUILD_DIR "/notarex.exe";

std::string Sample(const std::string& name) {
  return ReadFile(NOTAREX_SOURCE_DIR "/tests/data/" + name);
}

// Sets environment variables of this process, which its children inherit, for a scope.
class ScopedEnvironment {
 public:
  // Each old value is saved before the new one is set. An object must exist before the child is
  // started, because a child gets its copy of the environment at that moment.
  explicit ScopedEnvironment(std::vector<std::pair<std::string, std::string>> variables) {
    for (const auto& [name, value] : variables) {
      const std::wstring wideName = WideFromUtf8(name);
      wchar_t old[4096];
      const DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), old, 4096);
      // On success the length leaves out the closing null. It is 0 for a variable that is not set,
      // which is saved as nullopt.
      if (length > 0 && length < 4096) {
        saved_.emplace_back(wideName, std::wstring(old, length));
      } else {
        saved_.emplace_back(wideName, std::nullopt);
      }
      ::SetEnvironmentVariableW(wideName.c_str(), WideFromUtf8(value).c_str());
    }
  }
  ~ScopedEnvironment() {
    // A null value removes the variable, so one that was not set before is gone again afterwards.
    for (const auto& [name, value] : saved_) {
      ::SetEnvironmentVariableW(name.c_str(), value.has_value() ? value->c_str() : nullptr);
    }
  }
  // Not copyable, as a copy would put the old values back a second time, and perhaps too early.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved_;
};

// A converter started in a console of its own, as the shell starts a console program
// (no inherited handles); with `redirectedTo`, its standard streams go to that file.
class ConsoleRun {
 public:
  ConsoleRun(const std::string& program, const std::string& parameters, const std::string& folder,
             const std::string& redirectedTo = "") {
    // Kept in a string that can be changed, since CreateProcessW may write into the command line
    // it is given. The quotes keep a program path with spaces together; the parameters go in as
    // they are.
    std::wstring commandLine = L"\"" + WideFromUtf8(program) + L"\" " + WideFromUtf8(parameters);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE nul = INVALID_HANDLE_VALUE;
    if (!redirectedTo.empty()) {
      // The TRUE makes the handles inheritable. Without it the child could not use them, even
      // though it is started with inheritance on.
      SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
      file = ::CreateFileW(WideFromUtf8(redirectedTo).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                           &inherit, CREATE_ALWAYS, 0, nullptr);
      nul = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          OPEN_EXISTING, 0, nullptr);
      // The three handles below count only with this flag, which in turn needs the child to
      // inherit handles. Output and errors share one file, in the order they are written.
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdInput = nul;
      startup.hStdOutput = file;
      startup.hStdError = file;
    }
    PROCESS_INFORMATION process{};
    // The null environment passes on that of this process, with the variables a ScopedEnvironment
    // has set. Handles are inherited only when the streams are redirected, so that the other runs
    // begin as from the desktop.
    started_ = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr,
                                redirectedTo.empty() ? FALSE : TRUE,
                                CREATE_NEW_CONSOLE | CREATE_UNICODE_ENVIRONMENT, nullptr,
                                WideFromUtf8(folder).c_str(), &startup, &process) != FALSE;
    // The child holds handles of its own by now, so these can go, whether or not it started.
    if (file != INVALID_HANDLE_VALUE) {
      ::CloseHandle(file);
    }
    if (nul != INVALID_HANDLE_VALUE) {
      ::CloseHandle(nul);
    }
    if (started_) {
      ::CloseHandle(process.hThread);
      // The process handle stays open for waiting and for the exit status. While it is open,
      // Windows does not give the id to another process, so `id_` keeps naming this one.
      process_ = process.hProcess;
      id_ = process.dwProcessId;
    }
  }
  ~ConsoleRun() {
    if (process_ != nullptr) {
      // A run that is still going, say after a failed ASSERT, is ended here, so that no console is
      // left waiting for Enter.
      if (::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(process_, 99);
      }
      ::CloseHandle(process_);
    }
  }
  ConsoleRun(const ConsoleRun&) = delete;
  ConsoleRun& operator=(const ConsoleRun&) = delete;

  bool Started() const { return started_; }
  // True when it has not ended within `wait`.
  bool RunsAfter(std::chrono::milliseconds wait) const {
    return ::WaitForSingleObject(process_, static_cast<DWORD>(wait.count())) == WAIT_TIMEOUT;
  }
  // Its exit status once it has ended within `wait`; -1 when it runs on.
  int ExitCode(std::chrono::milliseconds wait) const {
    // Asked first, because a running process also has an "exit code", STILL_ACTIVE (259), which
    // would pass for a real one.
    if (RunsAfter(wait)) {
      return -1;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process_, &code);
    return static_cast<int>(code);
  }
  // Presses Enter in its console, again every half second, until it ends (for at most
  // 30 seconds): keys pressed before it reads them are dropped by it. Its exit status,
  // -1 when it ran on.
  int PressEnterUntilItEnds() const {
    for (int i = 0; i < 60; ++i) {
      ::FreeConsole();
      // A process can be attached to one console at a time, so the test gives up its own before it
      // joins the child's. This fails once the child has ended, and the round goes straight on to
      // the exit status.
      if (::AttachConsole(id_)) {
        // CONIN$ names the input of the console just joined, wherever the standard input of the
        // test itself leads.
        const HANDLE input =
            ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (input != INVALID_HANDLE_VALUE) {
          INPUT_RECORD keys[2]{};
          for (int k = 0; k < 2; ++k) {
            keys[k].EventType = KEY_EVENT;
            // The first record is the key going down, the second the key coming up.
            keys[k].Event.KeyEvent.bKeyDown = k == 0;
            keys[k].Event.KeyEvent.wRepeatCount = 1;
            keys[k].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
            keys[k].Event.KeyEvent.uChar.UnicodeChar = L'\r';
          }
          DWORD written = 0;
          ::WriteConsoleInputW(input, keys, 2, &written);
          ::CloseHandle(input);
        }
        ::FreeConsole();
      }
      // This wait is also the pause between two key presses: 60 rounds of half a second make up
      // the 30 seconds.
      const int code = ExitCode(std::chrono::milliseconds(500));
      if (code != -1) {
        return code;
      }
    }
    return -1;
  }

 private:
  bool started_ = false;
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

// Waits until `file` holds `text` (for at most 30 seconds).
bool WaitForText(const std::string& file, const std::string& text) {
  for (int i = 0; i < 300; ++i) {
    // With an error code, a file that is not there yet is simply "not found" and throws nothing.
    std::error_code ignored;
    if (std::filesystem::exists(testing::PathOf(file), ignored) &&
        ReadFile(file).find(text) != std::string::npos) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Not a GoogleTest fixture itself: the classes below join it with TestWithParam, which brings the
// one Test base they need.
class NotificationTest {
 protected:
  NotificationTest() {
    work_.Write("good.mid", Sample("freedink-12.mid"));
    work_.Write("bad.mid", "not MIDI at all\n");
    // Cut inside its second track: converted, with two warnings.
    work_.Write("cut.mid", Sample("freedink-104.mid").substr(0, 200));
    work_.Write("bad-one.mid", "not MIDI at all\n");
    // The length is given because the text holds zero bytes, at the first of which a plain literal
    // would end. The 12 bytes are "RIFF", a length of 4 in four bytes, and "WAVE".
    work_.Write("bad-two.mid", std::string("RIFF\x04\0\0\0WAVE", 12));  // a sound file
  }
  std::string Record() {
    std::error_code ignored;
    // An empty string means that no call was recorded, which is just what the silent runs must
    // show.
    return std::filesystem::exists(testing::PathOf(record_), ignored) ? ReadFile(record_) : "";
  }

  TempFolder work_;
  TempFolder empty_;
  TempFolder scratch_;
  // Declared after `scratch_`, from which it is made. The record lies outside the folder where the
  // converter works.
  const std::string record_ = scratch_ / "record";
};

struct ShownCase {
  const char* name;
  bool inEmptyFolder;
  std::string parameters;
  const char* locale;
  const char* answer;  // the stand-in's: "timeout", "click" or "none"
  // In the rows, 0 when every file is converted, 1 when some fail, and 2 for a refused command
  // line.
  int exitCode;
  bool waitsForEnter;
  std::string info;
  std::string title;
  std::string text;  // "@" stands for the working folder
};

// The row's name in the test's name and in messages, instead of its bytes.
void PrintTo(const ShownCase& c, std::ostream* out) {
  *out << c.name;
}

class ShownNotification : public NotificationTest, public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownNotification, TellsTheOutcomeThenEnds) {
  const ShownCase& c = GetParam();
  const std::string folder = c.inEmptyFolder ? empty_.Folder() : work_.Folder();
  // NOTAREX_NO_NOTIFICATION is emptied so that a value set on the machine running the tests cannot
  // silence the probe.
  const ScopedEnvironment environment({{"LC_ALL", c.locale},
                                       {"NOTAREX_TEST_NOTICE_RECORD", record_},
                                       {"NOTAREX_TEST_NOTICE_ANSWER", c.answer},
                                       {"NOTAREX_NO_NOTIFICATION", ""}});
  const ConsoleRun run(kProbe, c.parameters, folder);
  ASSERT_TRUE(run.Started());
  int exitCode = -1;
  if (c.waitsForEnter) {
    // Waits for the notification itself, so that the time measured next starts after it was shown
    // and not while the program is still loading.
    ASSERT_TRUE(WaitForText(record_, "add ")) << Record();
    // The notification does not end a failed run: its console waits for Enter.
    EXPECT_TRUE(run.RunsAfter(std::chrono::milliseconds(1500)));
    exitCode = run.PressEnterUntilItEnds();
  } else {
    exitCode = run.ExitCode(std::chrono::seconds(30));
  }
  EXPECT_EQ(exitCode, c.exitCode);
  std::string text = c.text;
  // Only the first "@" is replaced, and no row has more. The refused command line names no folder,
  // and its text stays as it is.
  if (const std::size_t at = text.find('@'); at != std::string::npos) {
    text.replace(at, 1, folder);
  }
  // The record is compared whole and after the process has ended, so a missing removal, a second
  // notification or another order of calls fails as well.
  EXPECT_EQ(Record(),
            "add message,icon,tip,info window=hidden callback=ok icon=program info=" + c.info +
                "\ntip=notarex\ntitle=" + c.title + "\ntext=" + text + "\nversion=4\ndelete\n");
}

// The counts follow from the files: of good, cut, bad-one and bad-two the first two are converted,
// one of them with warnings, and two fail, hence "2 files converted (1 with warnings), 2 failed"
// and exit status 1. A file named twice counts twice. The doubled backslashes match the record,
// which writes a line feed as \n.
INSTANTIATE_TEST_SUITE_P(
    Runs, ShownNotification,
    ::testing::Values(
        ShownCase{"AllConvertedGoesWhenItTimesOut", false, "/x1 good.mid", "C", "timeout", 0, false,
                  "info", "notarex: 1 file converted", "Output folder: @"},
        ShownCase{"AllConvertedGoesAtTheLimitWithoutAnAnswer", false, "/x1 good.mid good.mid", "C",
                  "none", 0, false, "info", "notarex: 2 files converted", "Output folder: @"},
        ShownCase{"SomeFailedInJapaneseGoesWhenClickedAndTheConsoleWaits", false,
                  "/x1 good.mid bad.mid", "ja_JP.UTF-8", "click", 1, true, "error",
                  "notarex: 1 個のファイルを変換しました、1 個が失敗しました",
                  "出力フォルダ: @\\n失敗: bad.mid: MIDI ファイルではありません "
                  "(\"MThd\" ヘッダーがありません)"},
        ShownCase{"WarningsOnlyShowTheWarningIconAndEnd", false, "/x1 cut.mid", "C", "timeout", 0,
                  false, "warning", "notarex: 1 file converted (1 with warnings)",
                  "Output folder: @\\nWarning: cut.mid: track 2 declares 3158 bytes, but the file "
                  "ends after 12"},
        ShownCase{"FourFilesNameEveryFailure", false,
                  "/x1 good.mid cut.mid bad-one.mid bad-two.mid", "C", "click", 1, true, "error",
                  "notarex: 2 files converted (1 with warnings), 2 failed",
                  "Output folder: @\\nFailed: bad-one.mid: not a MIDI file (no \"MThd\" "
                  "header)\\nFailed: bad-two.mid: RIFF file of another kind than RMID\\nWarning: "
                  "cut.mid: track 2 declares 3158 bytes, but the file ends after 12"},
        ShownCase{"FourFilesInJapanese", false, "/x1 good.mid cut.mid bad-one.mid bad-two.mid",
                  "ja_JP.UTF-8", "click", 1, true, "error",
                  "notarex: 2 個のファイルを変換しました (うち 1 個は警告あり)、2 個が失敗しました",
                  "出力フォルダ: @\\n失敗: bad-one.mid: MIDI ファイルではありません (\"MThd\" "
                  "ヘッダーがありません)\\n失敗: bad-two.mid: RMID ではない種類の RIFF "
                  "ファイルです\\n警告: cut.mid: トラック 2 は 3158 バイトと宣言していますが、"
                  "ファイルは 12 バイトで終わっています"},
        ShownCase{"RefusedCommandLineAndTheConsoleWaits", true, "/x0 *.mid", "C", "timeout", 2,
                  true, "error", "notarex: nothing converted",
                  "*.mid matches no file in the working folder"}),
    [](const ::testing::TestParamInfo<ShownCase>& info) { return info.param.name; });

struct SilentCase {
  const char* name;
  std::string parameters;
  bool redirected;
  // Empty leaves notifications on, so in the redirected row the redirection alone must keep them
  // away.
  const char* noNotification;  // NOTAREX_NO_NOTIFICATION
  int exitCode;
  bool waitsForEnter;
};

void PrintTo(const SilentCase& c, std::ostream* out) {
  *out << c.name;
}

class NoNotification : public NotificationTest, public ::testing::TestWithParam<SilentCase> {};

TEST_P(NoNotification, SendsNothing) {
  const SilentCase& c = GetParam();
  const ScopedEnvironment environment({{"LC_ALL", "C"},
                                       {"NOTAREX_TEST_NOTICE_RECORD", record_},
                                       {"NOTAREX_TEST_NOTICE_ANSWER", "timeout"},
                                       {"NOTAREX_NO_NOTIFICATION", c.noNotification}});
  const std::string output = scratch_ / "output";
  const ConsoleRun run(kProbe, c.parameters, work_.Folder(), c.redirected ? output : "");
  ASSERT_TRUE(run.Started());
  if (c.waitsForEnter) {
    // Still running after two seconds: turning the notification off must not take away the wait
    // for Enter.
    EXPECT_TRUE(run.RunsAfter(std::chrono::seconds(2)));
    EXPECT_EQ(run.PressEnterUntilItEnds(), c.exitCode);
  } else {
    EXPECT_EQ(run.ExitCode(std::chrono::seconds(30)), c.exitCode);
  }
  // Looked at only after the process was waited for, so that a late call would be seen too.
  EXPECT_EQ(Record(), "");
  if (c.redirected) {
    EXPECT_THAT(ReadFile(output), ::testing::HasSubstr("notarex: bad.mid: not a MIDI file"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, NoNotification,
    ::testing::Values(SilentCase{"StandardErrorRedirected", "/x1 good.mid bad.mid", true, "", 1,
                                 false},
                      SilentCase{"TurnedOffAllConverted", "/x1 good.mid", false, "1", 0, false},
                      SilentCase{"TurnedOffSomeFailedStillWaitsForEnter", "/x1 good.mid bad.mid",
                                 false, "yes", 1, true}),
    [](const ::testing::TestParamInfo<SilentCase>& info) { return info.param.name; });

// The program icon that the notification shows is in notarex.exe itself.
TEST(NotarexExeResources, HoldTheProgramIcon) {
  // Loaded as data: the resources can be searched, but no code of the program runs.
  const HMODULE module =
      ::LoadLibraryExW(WideFromUtf8(kNotarex).c_str(), nullptr,
                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  // An ASSERT, because with a null module FindResourceW would search the test program itself.
  ASSERT_NE(module, nullptr);
  EXPECT_NE(::FindResourceW(module, L"MAINICON", MAKEINTRESOURCEW(14)), nullptr)
      << "no icon group MAINICON";
  ::FreeLibrary(module);
}

}  // namespace
}  // namespace notarex::program
