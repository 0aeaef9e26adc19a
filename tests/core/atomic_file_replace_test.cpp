// Replacing a file as a whole: what a killed or size-limited writer leaves behind, and
// which left-over temporary files a later replacement removes.

#include "core/files/atomic_file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/files/flush_calls.h"
#include "core/files/temporary_file_names.h"
#include "tests/support/child_report.h"
#include "tests/support/temp_folder.h"

namespace notarex {
namespace {

using testing::AfterReport;
using testing::NamesIn;
using testing::ReadFile;
using testing::RunInChild;
using testing::TempFolder;
using testing::WriteFile;

const std::string kOld = "old content\n";

// A pid that no process has: a child that has ended and been reaped.
pid_t EndedPid() {
  // The child leaves through _exit, so it runs none of the exit handlers copied from the test
  // process. Without the waitpid it would stay a zombie, whose pid still counts as existing.
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
  return child;
}

// Gives a text rather than a bool, so that a failed comparison with "ok" prints the message, and a
// child can send it back as its report.
std::string Describe(const FileReplaceResult& result) {
  return result.ok() ? "ok" : result.message;
}

struct ModeRow {
  const char* name;
  bool allowUnnamed;
};

void PrintTo(const ModeRow& row, std::ostream* os) {
  *os << row.name;
}

const ModeRow kModeRows[] = {{"Unnamed", true}, {"Named", false}};

class KilledWriterTest : public ::testing::TestWithParam<ModeRow> {};

// A writer killed with SIGKILL half-way leaves the old file whole, and at most a
// temporary file that the next replacement of that name removes.
TEST_P(KilledWriterTest, LeavesNothingThatTheNextReplacementKeeps) {
  TempFolder folder;
  const std::string path = folder / "song.mus";
  WriteFile(path, kOld);
  const FileReplaceOptions options{.allowUnnamed = GetParam().allowUnnamed};

  const std::string report = RunInChild(
      [&] {
        AtomicFileReplacement file;
        FileReplaceResult result = file.Begin(path, options);
        if (result.ok()) {
          // Write runs only after a successful Begin, so the report names the first step that
          // failed. Nothing here calls Commit, so the new content must never show up under `path`.
          result = file.Write(std::string(100000, 'x'));
        }
        return Describe(result);
      },
      AfterReport::kKill);
  ASSERT_EQ(report, "ok");
  EXPECT_EQ(ReadFile(path), kOld);
  // Only the unnamed mode must show a folder free of temporary files already at this point. The
  // named mode may still hold one, which the replacement below has to clear away.
  if (GetParam().allowUnnamed) {
    EXPECT_EQ(NamesIn(folder.Folder()), std::set<std::string>{"song.mus"});
  }

  // This replacement runs in the test process itself and goes through to Commit. Afterwards both
  // modes must meet the same condition: the new content, and no other name in the folder.
  AtomicFileReplacement next;
  ASSERT_EQ(Describe(next.Begin(path, options)), "ok");
  ASSERT_EQ(Describe(next.Write("new")), "ok");
  ASSERT_EQ(Describe(next.Commit()), "ok");
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(NamesIn(folder.Folder()), std::set<std::string>{"song.mus"});
}

INSTANTIATE_TEST_SUITE_P(Modes, KilledWriterTest, ::testing::ValuesIn(kModeRows),
                         [](const auto& info) { return std::string(info.param.name); });

class SizeLimitedWriterTest : public ::testing::TestWithParam<ModeRow> {};

// Under a file size limit, with SIGXFSZ ignored as the converter does or at its default
// as in the front-end, the write fails with EFBIG and nothing is left behind.
TEST_P(SizeLimitedWriterTest, FailsWithEfbigAndLeavesNothing) {
  // Each pass makes its own folder, so that what one signal setting leaves behind can't affect the
  // check of the other.
  for (const bool ignoreSignal : {true, false}) {
    TempFolder folder;
    const std::string path = folder / "song.mus";
    WriteFile(path, kOld);
    const FileReplaceOptions options{.allowUnnamed = GetParam().allowUnnamed};

    // The limit is set in a child because a lowered hard limit can't be raised again without
    // privileges, and it would cut short the files of later tests. At its default SIGXFSZ ends the
    // process, so that a report comes back at all is part of what is tested.
    const std::string report = RunInChild([&] {
      ::signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
      // The 10000 bytes written below cross this limit: at most the first 4096 fit, and writing on
      // from there is refused with EFBIG.
      const rlimit limit{4096, 4096};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return std::string("setrlimit failed");
      }
      AtomicFileReplacement file;
      FileReplaceResult result = file.Begin(path, options);
      if (!result.ok()) {
        return "begin: " + result.message;
      }
      result = file.Write(std::string(10000, 'x'));
      // `result` already holds what Write returned, so abandoning the file here does not change
      // the failure and error number that are reported.
      file.Abandon();
      return std::to_string(static_cast<int>(result.failure)) + " " + std::to_string(result.error);
    });
    // The child can hand back only a string, so the failure kind and errno travel as two numbers
    // with a blank between. The set-up errors above are words and can't be taken for this pair.
    EXPECT_EQ(report, std::to_string(static_cast<int>(FileReplaceResult::Failure::kWrite)) + " " +
                          std::to_string(EFBIG))
        << (ignoreSignal ? "SIGXFSZ ignored" : "SIGXFSZ at its default");
    EXPECT_EQ(ReadFile(path), kOld);
    EXPECT_EQ(NamesIn(folder.Folder()), std::set<std::string>{"song.mus"});
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, SizeLimitedWriterTest, ::testing::ValuesIn(kModeRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// A batch: several replacements written at once, then committed together.

constexpr int kBatchFiles = 5;

std::string BatchName(int i) {
  return "song" + std::to_string(i) + ".mus";
}

// Begins and writes a replacement of each of the batch's files in `folder`, all from this
// thread; "ok" or the first failure.
std::string BeginBatch(const std::string& folder, const FileReplaceOptions& options,
                       std::vector<AtomicFileReplacement>& files) {
  for (int i = 0; i < kBatchFiles; ++i) {
    FileReplaceResult result = files[i].Begin(folder + "/" + BatchName(i), options);
    if (result.ok()) {
      result = files[i].Write("new " + std::to_string(i));
    }
    if (!result.ok()) {
      return result.message;
    }
  }
  return "ok";
}

void RemoveTemporaryFilesAndEnd(int signal) {
  RemovePendingTemporaryFileOnSignal();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

struct InterruptedBatchRow {
  const char* name;
  bool allowUnnamed;
  // true: SIGTERM, through a handler as the converter's; false: SIGKILL.
  bool terminate;
};

void PrintTo(const InterruptedBatchRow& row, std::ostream* os) {
  *os << row.name;
}

class InterruptedBatchTest : public ::testing::TestWithParam<InterruptedBatchRow> {};

// A writer ended while a batch is written and not yet committed leaves every old file as
// it was; with SIGTERM it leaves no temporary file either, however many it held named
// at once from one thread; with SIGKILL only named ones, which the next replacement of
// each name removes.
TEST_P(InterruptedBatchTest, LeavesTheOldFilesAndNoTemporaryFile) {
  const InterruptedBatchRow& row = GetParam();
  TempFolder folder;
  std::set<std::string> old;
  for (int i = 0; i < kBatchFiles; ++i) {
    WriteFile(folder / BatchName(i), kOld);
    old.insert(BatchName(i));
  }
  const FileReplaceOptions options{.allowUnnamed = row.allowUnnamed};
  const std::string report = RunInChild(
      [&] {
        std::vector<AtomicFileReplacement> files(kBatchFiles);
        const std::string begun = BeginBatch(folder.Folder(), options, files);
        if (begun == "ok" && row.terminate) {
          ::signal(SIGTERM, RemoveTemporaryFilesAndEnd);
          ::raise(SIGTERM);
          return std::string("not ended by SIGTERM");
        }
        return begun;
      },
      row.terminate ? AfterReport::kFinish : AfterReport::kKill);
  if (row.terminate) {
    // The child ends by the signal before it reports anything.
    EXPECT_EQ(report, "child ended abnormally, status " + std::to_string(SIGTERM));
  } else {
    EXPECT_EQ(report, "ok");
  }
  for (int i = 0; i < kBatchFiles; ++i) {
    EXPECT_EQ(ReadFile(folder / BatchName(i)), kOld) << BatchName(i);
  }
  if (row.terminate || row.allowUnnamed) {
    EXPECT_EQ(NamesIn(folder.Folder()), old);
  }
  std::vector<AtomicFileReplacement> next(kBatchFiles);
  ASSERT_EQ(BeginBatch(folder.Folder(), options, next), "ok");
  for (AtomicFileReplacement& file : next) {
    file.Abandon();
  }
  EXPECT_EQ(NamesIn(folder.Folder()), old);
}

const InterruptedBatchRow kInterruptedBatchRows[] = {
    {"UnnamedTerminated", true, true},
    {"NamedTerminated", false, true},
    {"UnnamedKilled", true, false},
    {"NamedKilled", false, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, InterruptedBatchTest, ::testing::ValuesIn(kInterruptedBatchRows),
                         [](const auto& info) { return std::string(info.param.name); });

class CommitAllTest : public ::testing::TestWithParam<ModeRow> {};

// CommitAll puts every file of a batch in place and reports each one's failure as Commit
// would, in their order: a folder bearing one final name fails that one alone.
TEST_P(CommitAllTest, PlacesEachFileAndReportsEachFailure) {
  TempFolder folder;
  for (int i = 0; i < kBatchFiles; ++i) {
    WriteFile(folder / BatchName(i), kOld);
  }
  std::vector<AtomicFileReplacement> files(kBatchFiles);
  ASSERT_EQ(BeginBatch(folder.Folder(), {.allowUnnamed = GetParam().allowUnnamed}, files), "ok");
  // The third final name is a folder by the time of the commit.
  std::filesystem::remove(folder / BatchName(2));
  std::filesystem::create_directory(folder / BatchName(2));
  std::filesystem::create_directory(folder / BatchName(2) + "/inside");

  std::vector<AtomicFileReplacement*> batch;
  for (AtomicFileReplacement& file : files) {
    batch.push_back(&file);
  }
  const std::vector<FileReplaceResult> results = AtomicFileReplacement::CommitAll(batch);
  ASSERT_EQ(results.size(), static_cast<std::size_t>(kBatchFiles));
  for (int i = 0; i < kBatchFiles; ++i) {
    if (i == 2) {
      EXPECT_EQ(results[i].failure, FileReplaceResult::Failure::kCreate);
      EXPECT_EQ(results[i].message, "cannot replace " + (folder / BatchName(2)) + ": " +
                                        std::strerror(results[i].error));
      continue;
    }
    EXPECT_EQ(Describe(results[i]), "ok") << BatchName(i);
    EXPECT_EQ(ReadFile(folder / BatchName(i)), "new " + std::to_string(i));
  }
  std::set<std::string> names;
  for (int i = 0; i < kBatchFiles; ++i) {
    names.insert(BatchName(i));
  }
  EXPECT_EQ(NamesIn(folder.Folder()), names);
}

INSTANTIATE_TEST_SUITE_P(Modes, CommitAllTest, ::testing::ValuesIn(kModeRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The flushing calls of a batch, as a test's table (ScopedFlushCalls) sees them: the calls
// made, and one file whose fsync fails. The calls reach no device: the test is about what
// is called, and what is reported, not about the disk.
struct FlushRecord {
  bool syncfsFails = false;
  bool fuse = false;
  int failingFd = -1;  // its fsync fails with EIO
  int syncfsCalls = 0;
  int folderFsyncs = 0;
  std::vector<int> fileFsyncs;  // in the order of the calls
};
FlushRecord* g_flushRecord = nullptr;

bool IsFolder(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

const FlushCalls kRecordedFlushCalls{
    [](int fd) {
      if (IsFolder(fd)) {
        ++g_flushRecord->folderFsyncs;
        return 0;
      }
      g_flushRecord->fileFsyncs.push_back(fd);
      if (fd == g_flushRecord->failingFd) {
        errno = EIO;
        return -1;
      }
      return 0;
    },
    [](int) {
      ++g_flushRecord->syncfsCalls;
      if (g_flushRecord->syncfsFails) {
        errno = EIO;
        return -1;
      }
      return 0;
    },
    [](int) { return !g_flushRecord->fuse; },
};

struct BatchFlushRow {
  const char* name;
  bool syncfsFails;
  bool fuse;
  int syncfsCalls;    // expected
  bool filesFlushed;  // each file by fsync, in order, the third one failing
};

void PrintTo(const BatchFlushRow& row, std::ostream* os) {
  *os << row.name;
}

class BatchFlushTest : public ::testing::TestWithParam<BatchFlushRow> {};

// A batch waits for the device once for its files (syncfs) and once for its folder. Where
// syncfs fails, or cannot be trusted (FUSE), each file is flushed by fsync in the batch's
// order, and a file whose fsync fails is reported, in its place, as Commit would report
// it: that file keeps its old content and leaves no temporary file, the others are placed.
TEST_P(BatchFlushTest, FlushesEachFileWhereSyncfsCannotAndReportsTheFailingOne) {
  const BatchFlushRow& row = GetParam();
  for (const bool allowUnnamed : {true, false}) {
    SCOPED_TRACE(allowUnnamed ? "unnamed" : "named");
    TempFolder folder;
    for (int i = 0; i < kBatchFiles; ++i) {
      WriteFile(folder / BatchName(i), kOld);
    }
    std::vector<AtomicFileReplacement> files(kBatchFiles);
    ASSERT_EQ(BeginBatch(folder.Folder(), {.allowUnnamed = allowUnnamed}, files), "ok");
    std::vector<AtomicFileReplacement*> batch;
    std::vector<int> fds;
    for (AtomicFileReplacement& file : files) {
      batch.push_back(&file);
      fds.push_back(file.fd());
    }
    FlushRecord record;
    record.syncfsFails = row.syncfsFails;
    record.fuse = row.fuse;
    record.failingFd = fds[2];
    g_flushRecord = &record;
    std::vector<FileReplaceResult> results;
    {
      const ScopedFlushCalls recorded(kRecordedFlushCalls);
      results = AtomicFileReplacement::CommitAll(batch);
    }
    g_flushRecord = nullptr;

    EXPECT_EQ(record.syncfsCalls, row.syncfsCalls);
    EXPECT_EQ(record.fileFsyncs, row.filesFlushed ? fds : std::vector<int>{});
    EXPECT_EQ(record.folderFsyncs, 1);
    ASSERT_EQ(results.size(), static_cast<std::size_t>(kBatchFiles));
    std::set<std::string> names;
    for (int i = 0; i < kBatchFiles; ++i) {
      names.insert(BatchName(i));
      if (row.filesFlushed && i == 2) {
        EXPECT_EQ(results[i].failure, FileReplaceResult::Failure::kWrite);
        EXPECT_EQ(results[i].error, EIO);
        EXPECT_EQ(results[i].message,
                  "cannot write " + (folder / BatchName(2)) + ": " + std::strerror(EIO));
        EXPECT_EQ(ReadFile(folder / BatchName(i)), kOld);
        continue;
      }
      EXPECT_EQ(Describe(results[i]), "ok") << BatchName(i);
      EXPECT_EQ(ReadFile(folder / BatchName(i)), "new " + std::to_string(i));
    }
    EXPECT_EQ(NamesIn(folder.Folder()), names);
  }
}

const BatchFlushRow kBatchFlushRows[] = {
    {"SyncfsFlushesAll", false, false, 1, false},
    {"SyncfsFails", true, false, 1, true},
    {"Fuse", false, true, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, BatchFlushTest, ::testing::ValuesIn(kBatchFlushRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A single file is flushed by fsync, before its rename, and its folder after it; a failed
// fsync is a write failure that leaves the old content.
TEST(AtomicFileReplacementTest, CommitFlushesTheFileThenItsFolder) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "fsync fails" : "fsync succeeds");
    TempFolder folder;
    const std::string path = folder / "song.mus";
    WriteFile(path, kOld);
    AtomicFileReplacement file;
    ASSERT_EQ(Describe(file.Begin(path)), "ok");
    ASSERT_EQ(Describe(file.Write("new")), "ok");
    FlushRecord record;
    record.failingFd = fails ? file.fd() : -1;
    const int fd = file.fd();
    g_flushRecord = &record;
    FileReplaceResult result;
    {
      const ScopedFlushCalls recorded(kRecordedFlushCalls);
      result = file.Commit();
    }
    g_flushRecord = nullptr;
    EXPECT_EQ(record.fileFsyncs, std::vector<int>{fd});
    EXPECT_EQ(record.syncfsCalls, 0);
    EXPECT_EQ(record.folderFsyncs, fails ? 0 : 1);
    EXPECT_EQ(Describe(result), fails ? "cannot write " + path + ": " + std::strerror(EIO) : "ok");
    EXPECT_EQ(ReadFile(path), fails ? kOld : "new");
    EXPECT_EQ(NamesIn(folder.Folder()), std::set<std::string>{"song.mus"});
  }
}

TEST(AtomicFileReplacementTest, NewFileGetsTheUmaskPermissionsAndKeptOnesStay) {
  for (const bool allowUnnamed : {true, false}) {
    TempFolder folder;
    const std::string fresh = folder / "fresh.mus";
    const std::string kept = folder / "kept.ini";
    WriteFile(kept, kOld);
    ASSERT_EQ(::chmod(kept.c_str(), 0604), 0);
    // The umask belongs to the whole process, so the previous one is put back after the loop. With
    // 027 a new file asked for with 0666 ends up as 0640, while 0604 would become 0600 if the mask
    // were applied to the kept file.
    const mode_t previous = ::umask(027);
    for (const auto& [path, keep] : {std::pair{fresh, false}, std::pair{kept, true}}) {
      AtomicFileReplacement file;
      ASSERT_EQ(Describe(file.Begin(path, {.keepAttributes = keep, .allowUnnamed = allowUnnamed})),
                "ok");
      ASSERT_EQ(Describe(file.Write("new")), "ok");
      ASSERT_EQ(Describe(file.Commit()), "ok");
    }
    ::umask(previous);
    struct stat info {};
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    // The mask 07777 drops the file type bits that st_mode also carries and leaves the permission,
    // set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat(kept.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(ReadFile(kept), "new");
    EXPECT_EQ(NamesIn(folder.Folder()), (std::set<std::string>{"fresh.mus", "kept.ini"}));
  }
}

TEST(AtomicFileReplacementTest, AbandonLeavesTheOldFileAndNothingElse) {
  for (const bool allowUnnamed : {true, false}) {
    TempFolder folder;
    const std::string path = folder / "song.mus";
    WriteFile(path, kOld);
    {
      // The inner block matters: the destructor has to run before the folder is examined, since it
      // does the abandoning here.
      AtomicFileReplacement file;
      ASSERT_EQ(Describe(file.Begin(path, {.allowUnnamed = allowUnnamed})), "ok");
      ASSERT_EQ(Describe(file.Write("partial")), "ok");
    }  // destroyed without Commit
    EXPECT_EQ(ReadFile(path), kOld);
    EXPECT_EQ(NamesIn(folder.Folder()), std::set<std::string>{"song.mus"});
  }
}

// ---------------------------------------------------------------------------------------
// Which left-over temporary files the next replacement of "settings.ini" removes.

struct LeftOverRow {
  const char* name;
  // Creates the left-over file(s) in `folder`; returns a name to look for afterwards.
  std::function<std::string(const std::string& folder)> setUp;
  // Whether the name returned by setUp must be gone after the replacement.
  bool removed;
};

void PrintTo(const LeftOverRow& row, std::ostream* os) {
  *os << row.name;
}

// Returns the bare name, not the path, because the test looks it up among the names in the folder.
std::string LeftOver(const std::string& folder, const std::string& name) {
  WriteFile(folder + "/" + name, "complete new content of a killed writer");
  return name;
}

// The default stem is the file that LeftOverTest replaces; another stem gives a temporary file
// that belongs to a different target and has to stay.
std::string TempOf(long pid, const std::string& stem = "settings.ini") {
  return TemporaryFileName(stem, pid, 3);
}

// Sets both access and modification time two hours back, well past the one hour named in the rows.
void MakeOld(const std::string& path) {
  const std::time_t twoHoursAgo = std::time(nullptr) - 2 * 60 * 60;
  const timespec times[2] = {{twoHoursAgo, 0}, {twoHoursAgo, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Held open and locked for the test's duration, as a live writer does.
int g_lockedFd = -1;

// The rows hold functions rather than ready names, so that children are forked and files made only
// when a test runs, in that test's own folder.
const LeftOverRow kLeftOverRows[] = {
    {"OfAnEndedProcess", [](const std::string& f) { return LeftOver(f, TempOf(EndedPid())); },
     true},
    {"OfTheOldNamingOfAnEndedProcess",
     [](const std::string& f) {
       return LeftOver(f, ".settings.ini." + std::to_string(EndedPid()) + "-123456.tmp");
     },
     true},
    {"OfARunningProcess", [](const std::string& f) { return LeftOver(f, TempOf(::getpid())); },
     false},
    {"OfARunningProcessButAnHourOld",
     [](const std::string& f) {
       // The pid is that of the running test, which protects a fresh file in the row before. Only
       // the age differs here, so age alone must lead to removal.
       const std::string name = LeftOver(f, TempOf(::getpid()));
       MakeOld(f + "/" + name);
       return name;
     },
     true},
    {"LockedByItsWriter",
     [](const std::string& f) {
       // An ended pid and an old time would each allow removal, so only the lock can keep this
       // file. A flock lock belongs to the open file description, so it also holds against another
       // open of the file within this same process.
       const std::string name = LeftOver(f, TempOf(EndedPid()));
       MakeOld(f + "/" + name);
       g_lockedFd = ::open((f + "/" + name).c_str(), O_RDWR | O_CLOEXEC);
       ::flock(g_lockedFd, LOCK_EX);
       return name;
     },
     false},
    {"OfAnotherFile",
     [](const std::string& f) { return LeftOver(f, TempOf(EndedPid(), "other.ini")); }, false},
    {"WithoutTheLeadingDot",
     [](const std::string& f) { return LeftOver(f, TempOf(EndedPid()).substr(1)); }, false},
    {"WithSomethingAfterTheSuffix",
     [](const std::string& f) { return LeftOver(f, TempOf(EndedPid()) + ".bak"); }, false},
    {"WithLettersForThePid",
     [](const std::string& f) { return LeftOver(f, ".settings.ini.12a-3.tmp"); }, false},
    {"ASymbolicLink",
     [](const std::string& f) {
       // The link has a fully matching name and an ended pid, and its relative target exists
       // beside it, so it can stay only because it is a link.
       const std::string name = TempOf(EndedPid());
       WriteFile(f + "/kept", "kept");
       // Without the link the row would test a plain missing file: say so.
       if (::symlink("kept", (f + "/" + name).c_str()) != 0) {
         ADD_FAILURE() << "could not make the symbolic link " << name;
       }
       return name;
     },
     false},
    {"AFolder",
     [](const std::string& f) {
       const std::string name = TempOf(EndedPid());
       ::mkdir((f + "/" + name).c_str(), 0755);
       return name;
     },
     false},
};

class LeftOverTest : public ::testing::TestWithParam<LeftOverRow> {};

TEST_P(LeftOverTest, NextReplacementRemovesOnlyProvablyAbandonedOnes) {
  TempFolder folder;
  const std::string path = folder / "settings.ini";
  WriteFile(path, kOld);
  const std::string name = GetParam().setUp(folder.Folder());

  const FileReplaceResult result = ReplaceFileContents(path, "new");
  // Closed only after the replacement, since closing releases the lock under test. The reset to -1
  // keeps the following rows, which lock nothing, from closing a descriptor number that may be in
  // use again.
  if (g_lockedFd >= 0) {
    ::close(g_lockedFd);
    g_lockedFd = -1;
  }

  EXPECT_EQ(Describe(result), "ok");
  EXPECT_EQ(ReadFile(path), "new");
  // The names form a set, so the count is 0 when the left-over is gone and 1 when it is still
  // there.
  EXPECT_EQ(NamesIn(folder.Folder()).count(name), GetParam().removed ? 0u : 1u) << name;
}

INSTANTIATE_TEST_SUITE_P(Rows, LeftOverTest, ::testing::ValuesIn(kLeftOverRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarex
