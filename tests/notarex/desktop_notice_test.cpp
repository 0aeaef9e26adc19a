// The converter's desktop notification, through the real program, a private session
// bus (dbus-daemon) and a recording stand-in for the notification service.

#include "tools/notarex/program/desktop_notice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/notarex/japanese_locale.h"
#include "tests/notarex/midi_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace notarex::program {
namespace {

using testing::ListFolder;
using testing::ReadFile;
using testing::RunOptions;
using testing::RunProgram;
using testing::TempFolder;
using testing::WriteFile;

// The folder macros have to expand to string literals, since each is joined to the literal that
// follows it.
const std::string kNotarex = NOTAREX_BUILD_DIR "/notarex";
const std::string kRecorder = NOTAREX_SOURCE_DIR "/tests/notarex/notification_recorder.py";

// A child process whose standard output is read line by line; ended with SIGTERM.
class Helper {
 public:
  // Takes the words by value because execv wants pointers to writable characters, which then point
  // into this copy. The first word must be a full path: execv does not search PATH.
  explicit Helper(std::vector<std::string> argv) {
    int ends[2];
    if (::pipe(ends) != 0) {
      throw std::runtime_error("pipe failed");
    }
    // Built before the fork, so that the child has nothing to allocate between fork and exec.
    std::vector<char*> args;
    for (std::string& a : argv) {
      args.push_back(a.data());
    }
    // execv finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    // If the fork fails, pid_ is -1 and no process holds the pipe's write end once it is closed
    // below: FirstLine then meets the end of the output and returns an empty text.
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(ends[1], STDOUT_FILENO);
      ::close(ends[0]);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    ::close(ends[1]);
    // With the parent's write end closed above, a child that dies early shows up as the end of its
    // output instead of a wait for the full time.
    out_ = ends[0];
  }
  ~Helper() {
    // The check matters: kill with -1 would signal every process the user may signal. Waiting
    // after the signal leaves no zombie and makes sure that the child is gone before the next step
    // of the teardown.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    ::close(out_);
  }
  // A copy would signal the same process and close the same descriptor a second time.
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;

  // The first line of its output, waiting at most 20 seconds; empty on failure.
  std::string FirstLine() {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{out_, POLLIN, 0};
      // Waits in slices of 100 ms so that the deadline is looked at even while the child writes
      // nothing; a timeout or an interrupted poll just starts the next slice.
      if (::poll(&p, 1, 100) <= 0) {
        continue;
      }
      char c = 0;
      // Reads one byte at a time so that nothing after the line's end is taken from the pipe. The
      // end of the output or a read error gives up at once.
      if (::read(out_, &c, 1) != 1) {
        break;
      }
      if (c == '\n') {
        return line;
      }
      line += c;
    }
    // A line cut short by the deadline or by the child's end is dropped, not returned in part, so
    // a caller cannot take half an address for a whole one.
    return {};
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

// Gives each test its own bus and recorder, started in that order because the recorder needs the
// bus's address. A test then runs the converter with that address in its environment and compares
// the recorder's file with the expected notice.
class DesktopNotice : public ::testing::Test {
 protected:
  void SetUp() override {
    // --nofork keeps the daemon in the process that Helper started, so the SIGTERM at the end
    // reaches it; --print-address=1 sends the address to standard output, where FirstLine reads
    // it.
    bus_ = std::make_unique<Helper>(std::vector<std::string>{
        "/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"});
    address_ = bus_->FirstLine();
    ASSERT_FALSE(address_.empty()) << "dbus-daemon gave no address";
    service_ = std::make_unique<Helper>(
        std::vector<std::string>{"/usr/bin/python3", kRecorder, address_, record_});
    // No converter is started before the recorder has reported itself ready; a notice sent earlier
    // could find no service to take it.
    ASSERT_EQ(service_->FirstLine(), "ready");
    WriteFile(work_ / "good.mid", ReadFile(NOTAREX_SOURCE_DIR "/tests/data/freedink-12.mid"));
    WriteFile(work_ / "bad.mid", "not MIDI at all\n");
  }
  // The recorder ends before the bus it is connected to. This also runs after a SetUp that failed
  // halfway, when resetting an empty pointer does nothing.
  void TearDown() override {
    service_.reset();
    bus_.reset();
  }

  // The good file is named twice on purpose: three inputs give "2 files converted, 1 failed", so
  // the plural and both counts show in the summary.
  testing::ProgramRun Convert(RunOptions options) {
    return RunProgram({kNotarex, "/x1", "good.mid", "bad.mid", "good.mid"}, work_.Path(), options);
  }
  // A record that does not exist has to read as empty: a test that removes the file and expects no
  // notice relies on it.
  std::string Received() { return ReadFile(record_); }

  TempFolder work_;
  // Keeps the record out of the working folder, whose listing one of the tests compares name by
  // name.
  TempFolder scratch_;
  // Built from scratch_, so it must stay declared after it: members are initialized in the order
  // of their declaration.
  const std::string record_ = scratch_ / "received";
  std::unique_ptr<Helper> bus_;
  std::unique_ptr<Helper> service_;
  std::string address_;
};

TEST_F(DesktopNotice, TellsTheOutcomeWhenStandardErrorIsNotATerminal) {
  RunOptions options;
  options.setEnv = {{"DBUS_SESSION_BUS_ADDRESS", address_}};
  const testing::ProgramRun run = Convert(options);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, ::testing::HasSubstr("notarex: bad.mid: not a MIDI file"));
  // The folder as the converter sees it: the working folder without its final "/".
  const std::string folder = work_.Path().substr(0, work_.Path().size() - 1);
  // The fourth line is the urgency: 2 here, where an input failed, and 1 in the runs where all
  // were converted.
  EXPECT_EQ(Received(),
            "notarex\n"
            "notarex-runner\n"
            "notarex-runner\n"
            "2\n"
            "notarex: 2 files converted, 1 failed\n"
            "Output folder: " +
                folder +
                "\n"
                "Failed: bad.mid: not a MIDI file (no \"MThd\" header)\n"
                "--\n");
}

TEST_F(DesktopNotice, NamesTheFailuresInInputOrderWhateverTheWorkers) {
  // The first input fails only once it is read through; the second at once.
  WriteFile(work_ / "late-bad.mid", testing::AsString(testing::BigFileFailingLate()));
  RunOptions options;
  options.setEnv = {{"DBUS_SESSION_BUS_ADDRESS", address_}};
  // With four workers for three inputs, the second can fail while the first is still being read,
  // so a list in order of completion would put bad.mid first.
  const testing::ProgramRun run =
      RunProgram({kNotarex, "--workers=4", "/x1", "late-bad.mid", "bad.mid", "good.mid"},
                 work_.Path(), options);
  EXPECT_EQ(run.exitCode, 1);
  const std::string folder = work_.Path().substr(0, work_.Path().size() - 1);
  EXPECT_EQ(Received(),
            "notarex\nnotarex-runner\nnotarex-runner\n2\n"
            "notarex: 1 file converted, 2 failed\n"
            "Output folder: " +
                folder +
                "\n"
                "Failed: late-bad.mid: track 2: data byte 0x45 without a running status at "
                "offset 1600035\n"
                "Failed: bad.mid: not a MIDI file (no \"MThd\" header)\n"
                "--\n");
}

TEST_F(DesktopNotice, IsNormalWhenAllWentWell) {
  RunOptions options;
  options.setEnv = {{"DBUS_SESSION_BUS_ADDRESS", address_}};
  const testing::ProgramRun run = RunProgram({kNotarex, "/x1", "good.mid"}, work_.Path(), options);
  EXPECT_EQ(run.exitCode, 0);
  const std::string folder = work_.Path().substr(0, work_.Path().size() - 1);
  // With nothing failed and no warning, the body ends after the output folder's line.
  EXPECT_EQ(Received(),
            "notarex\nnotarex-runner\nnotarex-runner\n1\nnotarex: 1 file converted\n"
            "Output folder: " +
                folder + "\n--\n");
}

TEST_F(DesktopNotice, SpeaksTheUsersLanguage) {
  const RunOptions options = testing::WithLocale(
      {{"LANG", testing::kJapaneseLocale}, {"DBUS_SESSION_BUS_ADDRESS", address_}});
  const testing::ProgramRun run = Convert(options);
  EXPECT_EQ(run.exitCode, 1);
  const std::string folder = work_.Path().substr(0, work_.Path().size() - 1);
  // Only the wording is translated: the file names, the folder and the layout of the notice stay
  // as in the English run.
  EXPECT_EQ(Received(),
            "notarex\nnotarex-runner\nnotarex-runner\n2\n"
            "notarex: 2 個のファイルを変換しました、1 個が失敗しました\n"
            "出力フォルダ: " +
                folder +
                "\n"
                "失敗: bad.mid: MIDI ファイルではありません (\"MThd\" ヘッダーがありません)\n"
                "--\n");
}

TEST_F(DesktopNotice, CountsAWarnedFileApartButKeepsItsUrgencyNormal) {
  // Cut inside its second track: read on, with warnings, and converted.
  WriteFile(work_ / "cut.mid",
            ReadFile(NOTAREX_SOURCE_DIR "/tests/data/freedink-104.mid").substr(0, 200));
  RunOptions options;
  options.setEnv = {{"DBUS_SESSION_BUS_ADDRESS", address_}};
  const testing::ProgramRun run = RunProgram({kNotarex, "/x1", "cut.mid"}, work_.Path(), options);
  EXPECT_EQ(run.exitCode, 0);
  const std::string folder = work_.Path().substr(0, work_.Path().size() - 1);
  // The second track's data starts at byte 188, so the cut at 200 leaves 12 of its 3158 bytes. The
  // run has two warnings, but the notice shows the file's first one; "1 with warnings" counts
  // files, not warnings.
  EXPECT_EQ(Received(),
            "notarex\nnotarex-runner\nnotarex-runner\n1\n"
            "notarex: 1 file converted (1 with warnings)\n"
            "Output folder: " +
                folder +
                "\n"
                "Warning: cut.mid: track 2 declares 3158 bytes, but the file ends after 12\n"
                "--\n");
  // Standard error carries both warnings, and the closing line appears although the run had one
  // input, because that input was not converted cleanly.
  EXPECT_EQ(run.err,
            "notarex: cut.mid: warning: track 2 declares 3158 bytes, but the file ends after 12\n"
            "notarex: cut.mid: warning: the header declares 4 tracks, the file holds 2\n"
            "notarex: 1 file converted (1 with warnings)\n");
}

// A run as the front-end starts it: a good file, the same cut after 200 bytes (converted
// with two warnings) and two files that are not MIDI.
struct FourFileCase {
  const char* name;
  const char* locale;
  const char* summary;
  const char* body;  // after the output folder's line; "@" stands for the folder
  // The summary again, but with the failed files named after a colon: the notice has them in its
  // body, the console needs them in this line.
  const char* lastLine;
};

// A failing row says which case it is.
void PrintTo(const FourFileCase& row, std::ostream* os) {
  *os << row.name;
}

// DesktopNotice is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class FourFileRun : public DesktopNotice, public ::testing::WithParamInterface<FourFileCase> {};

TEST_P(FourFileRun, CountsTheWarningsAndNamesEveryFailedFile) {
  const FourFileCase& c = GetParam();
  const std::string good = ReadFile(NOTAREX_SOURCE_DIR "/tests/data/freedink-104.mid");
  // Replaces the good.mid of SetUp, so that the whole file and the cut one have the same source.
  WriteFile(work_ / "good.mid", good);
  WriteFile(work_ / "cut.mid", good.substr(0, 200));
  WriteFile(work_ / "bad-one.mid", "not MIDI at all\n");
  // The length is given because the text holds zero bytes: without it the string would stop after
  // the fifth byte. The 12 are "RIFF", a four-byte size of 4 and "WAVE".
  WriteFile(work_ / "bad-two.mid", std::string("RIFF\x04\0\0\0WAVE", 12));  // a sound file
  // LC_ALL outranks LANG and the other LC_ variables, so setting both leaves the language to the
  // row.
  const RunOptions options = testing::WithLocale(
      {{"LANG", c.locale}, {"LC_ALL", c.locale}, {"DBUS_SESSION_BUS_ADDRESS", address_}});
  const testing::ProgramRun run =
      RunProgram({kNotarex, "/x1", "good.mid", "cut.mid", "bad-one.mid", "bad-two.mid"},
                 work_.Path(), options);
  EXPECT_EQ(run.exitCode, 1);
  // Standard output lists the converted files in input order, the cut one among them; the failed
  // ones do not appear there.
  EXPECT_EQ(run.out, "good.mid -> good.mus\ncut.mid -> cut.mus\n");
  // The console's last line sums the run up.
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.back(), '\n');
  // Starts the search before the final newline, which would otherwise be the one found. For
  // "a\nb\n" it starts at 2, finds the newline at 1, and the rest from 2 is "b\n". With no earlier
  // newline the whole text is the last line.
  const std::size_t lastLine = run.err.rfind('\n', run.err.size() - 2);
  EXPECT_EQ(run.err.substr(lastLine == std::string::npos ? 0 : lastLine + 1),
            std::string(c.lastLine) + "\n");
  const std::string folder = work_.Path().substr(0, work_.Path().size() - 1);
  std::string body = c.body;
  // Each row's body must hold an "@": without one, find gives npos and replace throws.
  body.replace(body.find('@'), 1, folder);
  EXPECT_EQ(Received(), "notarex\nnotarex-runner\nnotarex-runner\n2\n" + std::string(c.summary) +
                            "\n" + body + "\n--\n");
}

// The failures stand before the warning in the body although cut.mid comes before both bad files
// on the command line: the notice groups by outcome and keeps the input order within a group.
INSTANTIATE_TEST_SUITE_P(
    Table, FourFileRun,
    ::testing::Values(
        FourFileCase{"English", "C.UTF-8", "notarex: 2 files converted (1 with warnings), 2 failed",
                     "Output folder: @\n"
                     "Failed: bad-one.mid: not a MIDI file (no \"MThd\" header)\n"
                     "Failed: bad-two.mid: RIFF file of another kind than RMID\n"
                     "Warning: cut.mid: track 2 declares 3158 bytes, but the file ends after 12",
                     "notarex: 2 files converted (1 with warnings), 2 failed: bad-one.mid, "
                     "bad-two.mid"},
        FourFileCase{
            "Japanese", testing::kJapaneseLocale,
            "notarex: 2 個のファイルを変換しました (うち 1 個は警告あり)、2 個が失敗しました",
            "出力フォルダ: @\n"
            "失敗: bad-one.mid: MIDI ファイルではありません (\"MThd\" ヘッダーがありません)\n"
            "失敗: bad-two.mid: RMID ではない種類の RIFF ファイルです\n"
            "警告: cut.mid: トラック 2 は 3158 バイトと宣言していますが、ファイルは 12 "
            "バイトで終わっています",
            "notarex: 2 個のファイルを変換しました (うち 1 個は警告あり)、2 個が失敗しました: "
            "bad-one.mid, bad-two.mid"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopNotice, TellsWhyNothingWasConverted) {
  // A folder of its own, because SetUp has put .mid files into work_ and the pattern would match
  // them.
  TempFolder empty;
  RunOptions options;
  options.setEnv = {{"DBUS_SESSION_BUS_ADDRESS", address_}};
  const testing::ProgramRun run = RunProgram({kNotarex, "/x0", "*.mid"}, empty.Path(), options);
  // Status 2 marks a bad command line, not a failed file, and the notice is still sent; with
  // nothing converted it names no output folder.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(Received(),
            "notarex\n"
            "notarex-runner\n"
            "notarex-runner\n"
            "2\n"
            "notarex: nothing converted\n"
            "*.mid matches no file in the working folder\n"
            "--\n");
}

TEST_F(DesktopNotice, SaysNothingOnATerminalOrWithoutASessionBus) {
  RunOptions terminal;
  terminal.setEnv = {{"DBUS_SESSION_BUS_ADDRESS", address_}};
  // The bus address stays set, so the terminal alone is what keeps the notice back; the second run
  // turns this round and takes away the bus.
  terminal.stderrTo = testing::StderrTo::Terminal;
  EXPECT_EQ(Convert(terminal).exitCode, 1);
  RunOptions noBus;
  noBus.unsetEnv = {"DBUS_SESSION_BUS_ADDRESS"};
  EXPECT_EQ(Convert(noBus).exitCode, 1);
  // The converter waits for the delivery of a notice, so none came.
  EXPECT_EQ(Received(), "");
  // The full listing shows that the conversion itself went on as usual: good.mus is there, and the
  // failed bad.mid left no output.
  EXPECT_THAT(ListFolder(work_.Path()), ::testing::ElementsAre("bad.mid", "good.mid", "good.mus"));
}

TEST_F(DesktopNotice, IsTurnedOffByItsVariableUnlessItIsEmptyOrZero) {
  const struct {
    const char* value;
    bool sent;
  } rows[] = {{"1", false}, {"yes", false}, {"0", true}, {"", true}};
  // The rows share one bus and one recorder, so the record is removed before each run: otherwise
  // the notice of the "0" row could pass for that of the empty one.
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("NOTAREX_NO_NOTIFICATION=") + row.value);
    ::unlink(record_.c_str());
    RunOptions options;
    options.setEnv = {{"DBUS_SESSION_BUS_ADDRESS", address_},
                      {"NOTAREX_NO_NOTIFICATION", row.value}};
    const testing::ProgramRun run = Convert(options);
    EXPECT_EQ(run.exitCode, 1);
    // The variable silences the notice alone: the failure is still reported on standard error in
    // each row.
    EXPECT_THAT(run.err, ::testing::HasSubstr("notarex: bad.mid: not a MIDI file"));
    if (row.sent) {
      EXPECT_THAT(Received(), ::testing::HasSubstr("notarex: 2 files converted, 1 failed\n"));
    } else {
      EXPECT_EQ(Received(), "");
    }
  }
}

TEST_F(DesktopNotice, NeverFailsTheRunWhenTheBusIsNotThere) {
  RunOptions gone;
  // Well formed, but no socket exists at this path, so the connection fails where the runs without
  // a bus have no address to try.
  gone.setEnv = {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + scratch_ / "no-bus-here"}};
  const testing::ProgramRun run = RunProgram({kNotarex, "/x1", "good.mid"}, work_.Path(), gone);
  EXPECT_EQ(run.exitCode, 0);
  // The undelivered notice is not reported, and one input converted without a warning gets no
  // closing line, so standard error stays empty.
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Received(), "");
}

}  // namespace
}  // namespace notarex::program
