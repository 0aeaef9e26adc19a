/*
 * Checks on Windows that ProgramPath gives the test executable's full path with backslashes, and
 * runs a table of arguments through MakeAbsoluteArgument from a folder with a non-ASCII name.
 * Expected results are templates filled in at run time, since the temporary folder differs between
 * runs.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/process/program_path.h"
#include "tests/support/temp_folder.h"

namespace notarex {
namespace {

namespace fs = std::filesystem;
using testing::BytesOf;
using testing::PathOf;

TEST(ProgramPathWindowsTest, IsTheFullPathOfThisTestProgram) {
  std::string expected = NOTAREX_BUILD_DIR "/tests/platform_process_tests.exe";
  std::replace(expected.begin(), expected.end(), '/', '\\');
  EXPECT_EQ(ProgramPath(), expected);
}

// Runs in a fresh folder whose name holds Japanese and Korean, and goes back afterwards.
class MakeAbsoluteArgumentWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::create_directory(current_);
    fs::current_path(current_);
  }
  // Windows does not remove a folder that is a process's current one, so this has to come before
  // temp_ is destroyed.
  void TearDown() override { fs::current_path(previous_); }

  testing::TempFolder temp_;
  // Members initialize in declaration order: temp_ gives base_, and base_ gives current_.
  fs::path base_ = PathOf(temp_.Folder());
  fs::path previous_;
  fs::path current_ = base_ / PathOf("今 지금");
};

struct AbsoluteCase {
  const char* argument;
  // What it becomes; "<cur>" stands for the current folder, "<parent>" for the one
  // above it and "<drive>" for its drive ("Z:"); nullptr: unchanged.
  const char* expected;
};

// Completed paths are also normalized: "sub/a.mid" gets a backslash and ".." is resolved. Paths
// with a drive or server keep even their odd separators. "\x.mid" has a root but no drive, so it
// gains only the drive.
const AbsoluteCase kAbsoluteCases[] = {
    {"a.mid", "<cur>\\a.mid"},
    {"sub\\a.mid", "<cur>\\sub\\a.mid"},
    {"sub/a.mid", "<cur>\\sub\\a.mid"},
    {"..\\b c.mid", "<parent>\\b c.mid"},
    {"曲 한.mid", "<cur>\\曲 한.mid"},
    {"\\x.mid", "<drive>\\x.mid"},
    {"C:\\music\\.\\x.mid", nullptr},
    {"c:/a//b.mid", nullptr},
    {"\\\\server\\share\\x.mid", nullptr},
    {"//server/share/x.mid", nullptr},
    {"", nullptr},
};

// Replaces the first occurrence of `name`; text without it comes back unchanged, so the calls can
// be nested.
std::string Expand(std::string text, const std::string& name, const std::string& value) {
  if (const std::size_t at = text.find(name); at != std::string::npos) {
    text.replace(at, name.size(), value);
  }
  return text;
}

TEST_F(MakeAbsoluteArgumentWindowsTest, RelativePathsAreCompletedAndOthersStay) {
  const std::string current = BytesOf(fs::current_path());
  const std::string parent = BytesOf(fs::current_path().parent_path());
  const std::string drive = current.substr(0, 2);
  for (const AbsoluteCase& c : kAbsoluteCases) {
    std::string expected = c.argument;
    if (c.expected != nullptr) {
      expected = Expand(Expand(Expand(c.expected, "<cur>", current), "<parent>", parent), "<drive>",
                        drive);
    }
    // The argument is printed on failure because all rows share this one test.
    EXPECT_EQ(MakeAbsoluteArgument(c.argument), expected) << c.argument;
  }
}

}  // namespace
}  // namespace notarex
