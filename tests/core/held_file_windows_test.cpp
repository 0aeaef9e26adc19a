// The whole-file replacement while another program holds the file open (a virus
// scanner, the search indexer, a backup tool): it waits a moment for the holder, never
// writes under the holder's handle, and otherwise fails with the old file whole.

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/files/atomic_file_replace.h"
#include "tests/support/file_holder_windows.h"
#include "tests/support/temp_folder.h"

namespace notarex {
namespace {

using testing::FileHolder;
using testing::NamesIn;
using testing::ReadFile;
using testing::TempFolder;

struct HoldCase {
  const char* name;
  const char* sharing;      // what the holder lets others do
  unsigned releaseAfterMs;  // 0: only after the replacement has returned
};

// A failing row says which case it is.
void PrintTo(const HoldCase& row, std::ostream* os) {
  *os << row.name;
}

class HeldFileTest : public ::testing::TestWithParam<HoldCase> {};

TEST_P(HeldFileTest, ReplacementWaitsOrFailsAndNeverWritesUnderTheHolder) {
  const HoldCase& hold = GetParam();
  const TempFolder folder;
  const TempFolder scratch;
  const std::string path = folder.Write("notarex-runner.ini", "old settings");
  FileHolder holder(path, hold.sharing, hold.releaseAfterMs, scratch.Folder());

  const FileReplaceResult result = ReplaceFileContents(path, "new settings");
  const std::string seen = holder.Seen();

  // The holder's handle still reads the old bytes: the file was replaced, not rewritten.
  EXPECT_EQ(seen, "old settings");
  if (hold.releaseAfterMs != 0) {
    EXPECT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(ReadFile(path), "new settings");
  } else if (std::string(hold.sharing) == "read-write-delete") {
    // Windows renames over a file whose holder shares deletion; Wine refuses until the
    // holder lets go. Either way the name holds a whole content.
    if (result.ok()) {
      EXPECT_EQ(ReadFile(path), "new settings");
    } else {
      EXPECT_EQ(result.failure, FileReplaceResult::Failure::kCreate) << result.message;
      EXPECT_EQ(ReadFile(path), "old settings");
    }
  } else {
    EXPECT_EQ(result.failure, FileReplaceResult::Failure::kCreate) << result.message;
    EXPECT_EQ(ReadFile(path), "old settings");
  }
  // No temporary file is left, whatever the outcome.
  EXPECT_EQ(NamesIn(folder.Folder()), std::set<std::string>{"notarex-runner.ini"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeldFileTest,
    ::testing::Values(HoldCase{"ReadReleasedSoon", "read", 300},
                      HoldCase{"ReadWriteReleasedSoon", "read-write", 300},
                      HoldCase{"ReadWriteDeleteReleasedSoon", "read-write-delete", 300},
                      HoldCase{"NoSharingReleasedSoon", "none", 300},
                      HoldCase{"ReadHeld", "read", 0}, HoldCase{"ReadWriteHeld", "read-write", 0},
                      HoldCase{"ReadWriteDeleteHeld", "read-write-delete", 0},
                      HoldCase{"NoSharingHeld", "none", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarex
