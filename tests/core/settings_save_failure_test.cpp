// Saving over files that cannot be replaced, and a write that fails part-way: the old
// file must survive byte for byte and no temporary file may be left behind.

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/settings/settings.h"
#include "tests/core/settings_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unprivileged_child.h"

namespace notarex {
namespace {

using testing::kNobody;
using testing::NamesIn;
using testing::ReadFile;
using testing::RunAsUnprivilegedChild;
using testing::RunningAsRoot;
using testing::TempFolder;
using testing::WriteFile;

const std::string kOldBytes = "[Window]\r\nTop=5\r\n[Extra]\r\n;kept as it is\r\nk = v\r\n";

// Root writes read-only files and unwritable folders, so under root the scene is handed
// to the unprivileged user that the child process becomes.
void HandToChild(const std::string& path) {
  if (RunningAsRoot()) {
    ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path;
  }
}

// The message of the SettingsFileError that `action` throws, or "no error".
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const SettingsFileError& error) {
    return error.what();
  }
  return "no error";
}

// The message of a save, or "no error".
std::string SaveErrorOf(const std::string& path, const Settings& settings) {
  const SettingsSaveResult saved = SaveSettings(path, settings);
  if (saved.written != saved.message.empty()) {
    return "written, yet with the message: " + saved.message;
  }
  return saved.written ? "no error" : saved.message;
}

Settings Closing() {
  Settings s;
  s.height = 246;
  s.width = 299;
  s.outputFolder = "/opt/notarex/";
  return s;
}

// What a save of Closing() makes of kOldBytes, and of no file.
const std::string kClosingBytes =
    "[Window]\r\nTop=100\r\nLeft=100\r\nHeight=246\r\nWidth=299\r\n\r\n"
    "[Extra]\r\nk=v\r\n\r\n[Software]\r\nVersion=503\r\n\r\n"
    "[Setting]\r\nOutputFolder=/opt/notarex/\r\nnotarexPath=\r\nStayOnTop=0\r\nAutoClose=1\r\n"
    "IconCnv=1\r\nScale=0\r\n\r\n";
const std::string kNewFileBytes =
    "[Software]\r\nVersion=503\r\n\r\n"
    "[Window]\r\nTop=100\r\nLeft=100\r\nHeight=246\r\nWidth=299\r\n\r\n"
    "[Setting]\r\nOutputFolder=/opt/notarex/\r\nnotarexPath=\r\nStayOnTop=0\r\nAutoClose=1\r\n"
    "IconCnv=1\r\nScale=0\r\n\r\n";

// ---------------------------------------------------------------------------------------

enum class Expect { kNoError, kCannotOpen, kCannotCreate };

std::string ExpectedMessage(Expect expect, const std::string& path) {
  switch (expect) {
    case Expect::kNoError:
      return "no error";
    case Expect::kCannotOpen:
      return "ファイル " + path + " は開けません";
    case Expect::kCannotCreate:
      return "ファイル " + path + " を作成できません";
  }
  return {};
}

struct FailureRow {
  const char* name;
  // Builds the scene in `folder` and returns the settings path.
  std::function<std::string(const std::string& folder)> setUp;
  Expect load;
  Expect save;
};

void PrintTo(const FailureRow& row, std::ostream* os) {
  *os << row.name;
}

class SaveFailureTest : public ::testing::TestWithParam<FailureRow> {};

TEST_P(SaveFailureTest, ReportsAndLeavesEverythingAsItWas) {
  const FailureRow& row = GetParam();
  TempFolder folder;
  HandToChild(folder.Folder());
  const std::string path = row.setUp(folder.Folder());
  if (HasFatalFailure()) {
    return;
  }
  const std::set<std::string> namesBefore = NamesIn(folder.Folder());
  const bool fileBefore = std::filesystem::is_regular_file(path);

  const std::optional<std::string> report = RunAsUnprivilegedChild(
      [&] {
        const std::string load =
            ErrorOf([&] { LoadSettings(path, "/opt/notarex/").WithWindowSize(246, 299); });
        const std::string save = SaveErrorOf(path, Closing());
        return load + "\n" + save;
      },
      folder.Folder());
  if (!report) {
    GTEST_SKIP() << "cannot run as an unprivileged user here";
  }
  EXPECT_EQ(*report, ExpectedMessage(row.load, path) + "\n" + ExpectedMessage(row.save, path));

  ::chmod(folder.Folder().c_str(), 0700);
  EXPECT_EQ(NamesIn(folder.Folder()), namesBefore) << "a temporary file was left behind";
  if (fileBefore) {
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(ReadFile(path), row.save == Expect::kNoError ? kClosingBytes : kOldBytes);
  }
}

std::string OldFile(const std::string& folder, mode_t mode) {
  const std::string path = folder + "/notarex-runner.ini";
  WriteFile(path, kOldBytes);
  HandToChild(path);
  ::chmod(path.c_str(), mode);
  return path;
}

const FailureRow kFailureRows[] = {
    {"ReadOnlyFile", [](const std::string& folder) { return OldFile(folder, 0444); },
     Expect::kNoError, Expect::kCannotCreate},
    {"UnreadableFile", [](const std::string& folder) { return OldFile(folder, 0200); },
     Expect::kCannotOpen, Expect::kCannotOpen},
    // A writable file in a folder without write access is rewritten in place.
    {"WritableFileInFolderWithoutWriteAccess",
     [](const std::string& folder) {
       const std::string path = OldFile(folder, 0644);
       ::chmod(folder.c_str(), 0555);
       return path;
     },
     Expect::kNoError, Expect::kNoError},
    {"WritableFileBehindALinkInFolderWithoutWriteAccess",
     [](const std::string& folder) {
       OldFile(folder, 0664);
       const std::string link = folder + "/link.ini";
       EXPECT_EQ(::symlink("notarex-runner.ini", link.c_str()), 0);
       HandToChild(link);
       ::chmod(folder.c_str(), 0555);
       return link;
     },
     Expect::kNoError, Expect::kNoError},
    {"ReadOnlyFileInFolderWithoutWriteAccess",
     [](const std::string& folder) {
       const std::string path = OldFile(folder, 0444);
       ::chmod(folder.c_str(), 0555);
       return path;
     },
     Expect::kNoError, Expect::kCannotCreate},
    {"NewFileInFolderWithoutWriteAccess",
     [](const std::string& folder) {
       ::chmod(folder.c_str(), 0555);
       return folder + "/notarex-runner.ini";
     },
     Expect::kNoError, Expect::kCannotCreate},
    // In a shared folder with the sticky bit, only the owner may replace the file; a file
    // that others may write is rewritten in place (under root the file is not the saver's).
    {"OthersFileWritableInStickyFolder",
     [](const std::string& folder) {
       const std::string path = OldFile(folder, 0666);
       if (RunningAsRoot()) {
         EXPECT_EQ(::lchown(path.c_str(), 0, 0), 0);
         EXPECT_EQ(::lchown(folder.c_str(), 0, 0), 0);
       }
       ::chmod(folder.c_str(), 01777);
       return path;
     },
     Expect::kNoError, Expect::kNoError},
    {"FolderBearingTheName",
     [](const std::string& folder) {
       const std::string path = folder + "/notarex-runner.ini";
       ::mkdir(path.c_str(), 0755);
       HandToChild(path);
       return path;
     },
     Expect::kNoError, Expect::kCannotCreate},
    {"MissingFolder",
     [](const std::string& folder) { return folder + "/missing/notarex-runner.ini"; },
     Expect::kNoError, Expect::kCannotCreate},
    {"ReadOnlyFileBehindALink",
     [](const std::string& folder) {
       OldFile(folder, 0444);
       const std::string link = folder + "/link.ini";
       EXPECT_EQ(::symlink("notarex-runner.ini", link.c_str()), 0);
       HandToChild(link);
       return link;
     },
     Expect::kNoError, Expect::kCannotCreate},
};

INSTANTIATE_TEST_SUITE_P(Rows, SaveFailureTest, ::testing::ValuesIn(kFailureRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A file size limit makes write() stop short and then fail with EFBIG, as a full disk
// stops it with ENOSPC. Whatever the disposition of SIGXFSZ, the save reports it as a
// write error and ends neither the process nor the old file.
struct SizeLimitRow {
  const char* name;
  bool ignoreSizeSignal;
  bool lockFolder;  // only the file is writable: it is rewritten in place
};

void PrintTo(const SizeLimitRow& row, std::ostream* os) {
  *os << row.name;
}

class SizeLimitTest : public ::testing::TestWithParam<SizeLimitRow> {};

TEST_P(SizeLimitTest, WriteFailingPartWayKeepsTheOldFile) {
  const SizeLimitRow& row = GetParam();
  TempFolder folder;
  const std::string path = folder / "notarex-runner.ini";
  WriteFile(path, kOldBytes);
  HandToChild(folder.Folder());
  HandToChild(path);
  if (row.lockFolder) {
    ::chmod(folder.Folder().c_str(), 0555);
  }

  const std::optional<std::string> report = RunAsUnprivilegedChild(
      [&] {
        ::signal(SIGXFSZ, row.ignoreSizeSignal ? SIG_IGN : SIG_DFL);
        const rlimit limit{200, 200};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
          return std::string("setrlimit failed");
        }
        Settings s = Closing();
        s.outputFolder = "/" + std::string(1000, 'a') + "/";
        return SaveErrorOf(path, s);
      },
      folder.Folder());
  if (!report) {
    GTEST_SKIP() << "cannot run as an unprivileged user here";
  }
  EXPECT_EQ(*report, "ファイル " + path + " に書き込めません (" + std::strerror(EFBIG) + ")");
  ::chmod(folder.Folder().c_str(), 0700);
  EXPECT_EQ(ReadFile(path), kOldBytes);
  EXPECT_EQ(NamesIn(folder.Folder()), std::set<std::string>{"notarex-runner.ini"});
}

const SizeLimitRow kSizeLimitRows[] = {
    {"SignalIgnored", true, false},
    {"SignalAtItsDefault", false, false},
    {"InPlaceSignalIgnored", true, true},
    {"InPlaceSignalAtItsDefault", false, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, SizeLimitTest, ::testing::ValuesIn(kSizeLimitRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Successful saves replace the file, not what stands at its path.

struct LinkRow {
  const char* name;
  bool absolute;
  bool targetExists;
};

void PrintTo(const LinkRow& row, std::ostream* os) {
  *os << row.name;
}

class SaveThroughLinkTest : public ::testing::TestWithParam<LinkRow> {};

TEST_P(SaveThroughLinkTest, LinkStaysALinkAndItsTargetIsWritten) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "real");
  const std::string target = folder / "real/target.ini";
  if (GetParam().targetExists) {
    WriteFile(target, kOldBytes);
  }
  const std::string linkText = GetParam().absolute ? target : "real/target.ini";
  const std::string link = folder / "notarex-runner.ini";
  ASSERT_EQ(::symlink(linkText.c_str(), link.c_str()), 0);

  ASSERT_EQ(SaveSettings(link, Closing()).message, "");

  ASSERT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::read_symlink(link), linkText);
  EXPECT_EQ(ReadFile(target), GetParam().targetExists ? kClosingBytes : kNewFileBytes);
  EXPECT_EQ(NamesIn(folder.Folder()), (std::set<std::string>{"notarex-runner.ini", "real"}));
  EXPECT_EQ(NamesIn(folder / "real"), std::set<std::string>{"target.ini"});
}

const LinkRow kLinkRows[] = {
    {"Relative", false, true},
    {"Absolute", true, true},
    {"DanglingCreatesTheTarget", false, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, SaveThroughLinkTest, ::testing::ValuesIn(kLinkRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A save killed after its temporary file got a name leaves it beside the settings file;
// the next save removes it once its process is gone, and nothing else.
TEST(SaveLeftOversTest, NextSaveRemovesTheTemporaryFileOfAKilledSave) {
  TempFolder folder;
  const std::string path = folder / "notarex-runner.ini";
  WriteFile(path, kOldBytes);
  const pid_t ended = ::fork();
  if (ended == 0) {
    ::_exit(0);
  }
  ::waitpid(ended, nullptr, 0);
  const std::string leftOver = ".notarex-runner.ini." + std::to_string(ended) + "-4711.tmp";
  WriteFile(folder / leftOver, kClosingBytes);
  WriteFile(folder / ".notarex-runner.ini.bak", kOldBytes);

  ASSERT_EQ(SaveSettings(path, Closing()).message, "");

  EXPECT_EQ(ReadFile(path), kClosingBytes);
  EXPECT_EQ(NamesIn(folder.Folder()),
            (std::set<std::string>{"notarex-runner.ini", ".notarex-runner.ini.bak"}));
}

TEST(SavePermissionsTest, ReplacedFileKeepsItsPermissionBits) {
  for (const mode_t mode : {mode_t{0640}, mode_t{0604}, mode_t{0600}}) {
    TempFolder folder;
    const std::string path = folder / "notarex-runner.ini";
    WriteFile(path, kOldBytes);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_EQ(SaveSettings(path, Closing()).message, "");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(ReadFile(path), kClosingBytes);
  }
}

TEST(SavePermissionsTest, NewFileGetsTheUsualPermissionsOfTheUmask) {
  TempFolder folder;
  const std::string path = folder / "notarex-runner.ini";
  const mode_t previous = ::umask(022);
  ASSERT_EQ(SaveSettings(path, Closing()).message, "");
  ::umask(previous);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

}  // namespace
}  // namespace notarex
