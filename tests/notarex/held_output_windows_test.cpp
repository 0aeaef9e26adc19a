// notarex.exe replacing an output that another program (a virus scanner, the search
// indexer) holds open for a moment: the replacement waits for it, as the settings file's
// does, and never writes under the holder's handle.

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/file_holder_windows.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace notarex::program {
namespace {

using testing::FileHolder;
using testing::NamesIn;
using testing::ProgramRun;
using testing::ReadFile;
using testing::RunProgram;
using testing::TempFolder;

TEST(NotarexExeHeldOutput, WaitsForAScannerThatHoldsTheOutputForAMoment) {
  const TempFolder work;
  const TempFolder scratch;
  const std::string previous = "the previous output\n";
  work.Write("song.mid", ReadFile(NOTAREX_SOURCE_DIR "/tests/data/freedink-12.mid"));
  work.Write("reference.mid", ReadFile(NOTAREX_SOURCE_DIR "/tests/data/freedink-12.mid"));
  const std::string output = work.Write("song.mus", previous);
  ASSERT_EQ(
      RunProgram({NOTAREX_BUILD_DIR "/notarex.exe", "/x1", "reference.mid"}, work.Path()).exitCode,
      0);
  // The same content but for the source's name in its header.
  std::string expected = ReadFile(work / "reference.mus");
  const std::string source = "source: \"reference.mid\"";
  const std::size_t at = expected.find(source);
  ASSERT_NE(at, std::string::npos);
  expected.replace(at, source.size(), "source: \"song.mid\"");

  FileHolder scanner(output, "read", 300, scratch.Folder());
  const ProgramRun run =
      RunProgram({NOTAREX_BUILD_DIR "/notarex.exe", "/x1", "song.mid"}, work.Path());
  EXPECT_EQ(scanner.Seen(), previous);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFile(output), expected);
  EXPECT_EQ(NamesIn(work.Folder()),
            (std::set<std::string>{"reference.mid", "reference.mus", "song.mid", "song.mus"}));
}

}  // namespace
}  // namespace notarex::program
