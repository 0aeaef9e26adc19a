// The converter's output file: a killed or size-limited conversion leaves neither a
// partial .mus nor a temporary file behind, and an old .mus stays as it was; in process
// and through the real program.

#include "tools/notarex/program/atomic_output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/child_report.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tools/notarex/midi/byte_sink.h"
#include "tools/notarex/program/fd_sink.h"

namespace notarex::program {
namespace {

using testing::AfterReport;
using testing::ListFolder;
using testing::ReadFile;
using testing::RunInChild;
using testing::TempFolder;
using testing::WriteFile;

const std::string kOldMus = "old .mus content\n";

// Runs `body` in a forked child working in `folder` and returns its one-line report.
std::string RunInChildIn(const std::string& folder, const std::function<std::string()>& body,
                         AfterReport after) {
  return RunInChild([&] { return ::chdir(folder.c_str()) == 0 ? body() : "chdir failed"; }, after);
}

TEST(AtomicOutputFileTest, ConversionKilledWhileWritingLeavesNothingBehind) {
  TempFolder work;
  WriteFile(work / "song.mus", kOldMus);

  const std::string report = RunInChildIn(
      work.Path(),
      [] {
        AtomicOutputFile output;
        const FileReplaceResult opened = output.Open("song.mus");
        if (!opened.ok()) {
          return opened.message;
        }
        FdSink sink(output.fd());
        return sink.Write(std::string(1 << 20, 'n')) ? std::string("written") : sink.error();
      },
      AfterReport::kKill);

  ASSERT_EQ(report, "written");
  EXPECT_EQ(ListFolder(work.Path()), std::vector<std::string>{"song.mus"});
  EXPECT_EQ(ReadFile(work / "song.mus"), kOldMus);
}

// With SIGXFSZ ignored, as the converter has it, a size limit is an ordinary failure
// of this one output: "File too large", and nothing left.
TEST(AtomicOutputFileTest, SizeLimitFailsTheOutputWithEfbigAndLeavesNothing) {
  TempFolder work;
  WriteFile(work / "song.mus", kOldMus);

  const std::string report = RunInChildIn(
      work.Path(),
      [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
          return std::string("setrlimit failed");
        }
        AtomicOutputFile output;
        const FileReplaceResult opened = output.Open("song.mus");
        if (!opened.ok()) {
          return opened.message;
        }
        FdSink sink(output.fd());
        if (sink.Write(std::string(1 << 20, 'n'))) {
          return std::string("written beyond the limit");
        }
        output.Abandon();
        return sink.error();
      },
      AfterReport::kFinish);

  EXPECT_EQ(report, std::strerror(EFBIG));
  EXPECT_EQ(ListFolder(work.Path()), std::vector<std::string>{"song.mus"});
  EXPECT_EQ(ReadFile(work / "song.mus"), kOldMus);
}

TEST(AtomicOutputFileTest, CommitReplacesTheOldFileAndOpenReportsAMissingFolder) {
  TempFolder work;
  WriteFile(work / "song.mus", kOldMus);
  AtomicOutputFile output;
  ASSERT_TRUE(output.Open(work / "song.mus").ok());
  FdSink sink(output.fd());
  ASSERT_TRUE(sink.Write("new"));
  const FileReplaceResult committed = output.Commit();
  EXPECT_TRUE(committed.ok()) << committed.message;
  EXPECT_EQ(ReadFile(work / "song.mus"), "new");
  EXPECT_EQ(ListFolder(work.Path()), std::vector<std::string>{"song.mus"});

  AtomicOutputFile missing;
  const FileReplaceResult opened = missing.Open(work / "no/song.mus");
  EXPECT_FALSE(opened.ok());
  EXPECT_EQ(opened.message,
            std::string("cannot create a temporary file: ") + std::strerror(ENOENT));
}

// The real program under a file size limit that its output exceeds: whether SIGXFSZ
// ends it part-way or, ignored, turns into a failed write, the working folder keeps the
// input and the old .mus, and nothing else.
TEST(ConverterUnderSizeLimitTest, LeavesTheOldOutputAndNoTemporaryFile) {
  for (const bool ignoreSignal : {false, true}) {
    TempFolder work;
    WriteFile(work / "freedink-104.mid",
              ReadFile(NOTAREX_SOURCE_DIR "/tests/data/freedink-104.mid"));
    WriteFile(work / "freedink-104.mus", kOldMus);

    const std::string program = NOTAREX_BUILD_DIR "/notarex";
    const pid_t child = ::fork();
    if (child == 0) {
      const int devNull = ::open("/dev/null", O_RDWR);
      const rlimit limit{4096, 4096};
      if (devNull < 0 || ::dup2(devNull, 1) < 0 || ::dup2(devNull, 2) < 0 ||
          ::chdir(work.Path().c_str()) != 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        ::_exit(127);
      }
      ::signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
      ::execl(program.c_str(), program.c_str(), "/x0", "freedink-104.mid", nullptr);
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 127) << "could not start " << program;
    const char* run = ignoreSignal ? "SIGXFSZ ignored" : "SIGXFSZ at its default";
    EXPECT_EQ(ListFolder(work.Path()),
              (std::vector<std::string>{"freedink-104.mid", "freedink-104.mus"}))
        << run;
    EXPECT_EQ(ReadFile(work / "freedink-104.mus"), kOldMus) << run;
  }
}

}  // namespace
}  // namespace notarex::program
