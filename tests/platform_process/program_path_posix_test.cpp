/*
 * Checks that ProgramPath names the running test executable and that MakeAbsoluteArgument puts the
 * current folder before a relative argument, while absolute and empty ones come back untouched.
 */
#include "platform/process/program_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace notarex {
namespace {

namespace fs = std::filesystem;

TEST(ProgramPathTest, IsTheFullPathOfThisTestProgram) {
  const std::string expected =
      fs::canonical(fs::path(NOTAREX_BUILD_DIR) / "tests" / "platform_process_tests").string();
  EXPECT_EQ(ProgramPath(), expected);
}

// Runs each test in a fresh temporary folder and goes back afterwards.
class MakeAbsoluteArgumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(folder_);
  }
  // Leaves the temporary folder before temp_ is destroyed.
  void TearDown() override { fs::current_path(previous_); }

  fs::path previous_;
  // Must stay declared before folder_, whose initializer reads its path.
  testing::TempFolder temp_;
  // The folder without its trailing "/".
  std::string folder_ = temp_.Path().substr(0, temp_.Path().size() - 1);
};

TEST_F(MakeAbsoluteArgumentTest, RelativeArgumentsJoinTheCurrentFolder) {
  EXPECT_EQ(MakeAbsoluteArgument("sub/a.mid"), folder_ + "/sub/a.mid");
  // The join is purely textual: ".." stays in the result instead of being resolved.
  EXPECT_EQ(MakeAbsoluteArgument("../b c.mid"), folder_ + "/../b c.mid");
  EXPECT_EQ(MakeAbsoluteArgument("曲.mid"), folder_ + "/曲.mid");
}

TEST_F(MakeAbsoluteArgumentTest, AbsoluteAndEmptyArgumentsStayAsGiven) {
  EXPECT_EQ(MakeAbsoluteArgument("/music//./x.mid"), "/music//./x.mid");
  EXPECT_EQ(MakeAbsoluteArgument(""), "");
}

TEST_F(MakeAbsoluteArgumentTest, RemovedCurrentFolderLeavesArgumentsAlone) {
  // The process still stands in the removed folder, so the system can no longer name a current
  // folder to join.
  fs::remove(folder_);
  EXPECT_EQ(MakeAbsoluteArgument("a.mid"), "a.mid");
}

}  // namespace
}  // namespace notarex
