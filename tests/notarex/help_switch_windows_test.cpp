// notarex.exe /? asks for help, as Windows users are used to: the usage as --help prints
// it, exit status 0. Other slash words stay refused.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace notarex::program {
namespace {

using testing::ProgramRun;
using testing::RunProgram;
using testing::TempFolder;

TEST(NotarexExeHelpSwitch, SlashQuestionPrintsTheUsageAsHelpDoes) {
  const TempFolder work;
  const ProgramRun help = RunProgram({NOTAREX_BUILD_DIR "/notarex.exe", "--help"}, work.Path());
  const ProgramRun slash = RunProgram({NOTAREX_BUILD_DIR "/notarex.exe", "/?"}, work.Path());
  ASSERT_EQ(help.exitCode, 0);
  ASSERT_FALSE(help.out.empty());
  EXPECT_EQ(slash.exitCode, 0);
  EXPECT_EQ(slash.out, help.out);
  EXPECT_EQ(slash.err, "");

  const ProgramRun other = RunProgram({NOTAREX_BUILD_DIR "/notarex.exe", "/h"}, work.Path());
  EXPECT_EQ(other.exitCode, 2);
}

}  // namespace
}  // namespace notarex::program
