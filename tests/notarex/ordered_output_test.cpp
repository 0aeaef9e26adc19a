// Several files converted at once (--workers=N) write what one file after another
// writes: the "<input> -> <output>" lines, the warnings and errors of each file together
// and in input order, the output names taken by earlier inputs, the files left and the
// exit status. The inputs are chosen so that a worker that finished early would show:
// large files, slow to convert or to fail, come before small ones that fail at once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/notarex/midi_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace notarex::midi {
namespace {

using testing::ByteVector;
using ::testing::ElementsAre;
using testing::ListFolder;
using testing::ReadFile;
using testing::RunProgram;
using testing::TempFolder;
using testing::WriteFile;

#ifdef _WIN32
const std::string kNotarex = NOTAREX_BUILD_DIR "/notarex.exe";
#else
const std::string kNotarex = NOTAREX_BUILD_DIR "/notarex";
#endif

// The lines as the program writes them: on Windows the inputs' "/" read as "\\" (as
// the system reads it) and line ends as CR LF (redirected streams through the C runtime).
// The expected lines hold no other "/".
std::string AsWritten(std::string lines) {
#ifdef _WIN32
  std::string out;
  for (const char c : lines) {
    out += c == '/' ? std::string("\\") : c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  return out;
#else
  return lines;
#endif
}

// About 1.6 MB of notes, with 3 bytes after its end: converted, with a warning.
std::string BigWithWarning() {
  ByteVector body = testing::NoteTrackBody(200000);
  testing::Append(body, {0, 0xFF, 0x2F, 0, 1, 2, 3});
  return testing::AsString(
      testing::Concat({testing::Header(0, 1, 96), testing::Chunk("MTrk", body)}));
}

struct WorkersCase {
  const char* name;
  std::vector<std::string> option;  // before the note-name switch
};

// A failing row says which case it is.
void PrintTo(const WorkersCase& row, std::ostream* os) {
  *os << row.name;
}

class OrderedOutput : public ::testing::TestWithParam<WorkersCase> {};

TEST_P(OrderedOutput, IsTheSequentialRunsWhateverTheWorkers) {
  TempFolder work;
  const std::string real = ReadFile(NOTAREX_SOURCE_DIR "/tests/data/freedink-12.mid");
  std::filesystem::create_directories(testing::PathOf(work / "a"));
  std::filesystem::create_directories(testing::PathOf(work / "b"));
  WriteFile(work / "big.mid", BigWithWarning());
  WriteFile(work / "late-bad.mid", testing::AsString(testing::BigFileFailingLate()));
  WriteFile(work / "a/song.mid", real);
  WriteFile(work / "b/song.mid", real);
  WriteFile(work / "song.mid", real);
  WriteFile(work / "small.mid", real);
  WriteFile(work / "text.mid", "not MIDI at all\n");
  WriteFile(work / "empty.mid", "");

  std::vector<std::string> argv = {kNotarex};
  argv.insert(argv.end(), GetParam().option.begin(), GetParam().option.end());
  for (const char* arg : {"/x1", "big.mid", "a/song.mid", "late-bad.mid", "b/song.mid", "text.mid",
                          "song.mid", "a/song.mid", "small.mid", "empty.mid"}) {
    argv.push_back(arg);
  }
  const testing::ProgramRun run = RunProgram(argv, work.Path());

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, AsWritten("big.mid -> big.mus\n"
                               "a/song.mid -> song.mus\n"
                               "a/song.mid -> song.mus\n"
                               "small.mid -> small.mus\n"));
  EXPECT_EQ(
      run.err,
      AsWritten(
          "notarex: big.mid: warning: track 1: 3 bytes after the end-of-track event not read\n"
          "notarex: late-bad.mid: warning: track 2 declares 93 bytes, but the file ends after "
          "83\n"
          "notarex: late-bad.mid: track 2: data byte 0x45 without a running status at offset "
          "1600035\n"
          "notarex: b/song.mid: not converted: its output name song.mus is already taken by "
          "a/song.mid in this run\n"
          "notarex: text.mid: not a MIDI file (no \"MThd\" header)\n"
          "notarex: song.mid: not converted: its output name song.mus is already taken by "
          "a/song.mid in this run\n"
          "notarex: empty.mid: empty file\n"
          "notarex: 4 files converted (1 with warnings), 5 failed: late-bad.mid, b/song.mid, "
          "text.mid, song.mid, empty.mid\n"));
  EXPECT_THAT(ListFolder(work.Path()),
              ElementsAre("a", "b", "big.mid", "big.mus", "empty.mid", "late-bad.mid", "small.mid",
                          "small.mus", "song.mid", "song.mus", "text.mid"));
  EXPECT_THAT(ReadFile(work / "song.mus"),
              ::testing::StartsWith("notarex-mus 1\nsource: \"song.mid\"\n"));
}

INSTANTIATE_TEST_SUITE_P(Table, OrderedOutput,
                         ::testing::Values(WorkersCase{"OneWorker", {"--workers=1"}},
                                           WorkersCase{"TwoWorkers", {"--workers=2"}},
                                           WorkersCase{"EightWorkers", {"--workers=8"}},
                                           WorkersCase{"OneACore", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Inputs that the program refuses (an output name taken by an earlier input) or converts
// itself are never converted by a worker as well: a worker that waited for room while
// another took the last input before such a one took that one next, so that a refused
// b/sNNN.mid replaced the sNNN.mus of a/sNNN.mid now and then, and its result, never
// taken, kept room from the workers. Every input of a/ is followed by one of b/ here, so
// that a worker lands on the one after another's in nearly every run, after each slow input
// behind which the workers wait.
TEST(OrderedOutputOfRefusedInputs, IsNeverWrittenByAWorker) {
  constexpr int kPairs = 300;
  TempFolder sequential;
  TempFolder atOnce;
  std::vector<std::string> args = {"/x1"};
  for (TempFolder* work : {&sequential, &atOnce}) {
    std::filesystem::create_directories(testing::PathOf(*work / "a"));
    std::filesystem::create_directories(testing::PathOf(*work / "b"));
  }
  for (int i = 0; i < kPairs; ++i) {
    // Appended piece by piece: MinGW's GCC 12 warns falsely on "a/" + name.
    const std::string number = std::to_string(1000 + i);
    std::string inA = "a/s";
    inA.append(number).append(".mid");
    std::string inB = "b/s";
    inB.append(number).append(".mid");
    for (TempFolder* work : {&sequential, &atOnce}) {
      // Now and then a slow one, behind which the workers fill their room and wait.
      WriteFile(*work / inA, testing::AsString(testing::NotesFile(i % 10 == 0 ? 20000 : 1)));
      WriteFile(*work / inB, testing::AsString(testing::NotesFile(2)));
    }
    args.push_back(inA);
    args.push_back(inB);
  }
  const auto run = [&args](const TempFolder& work, const std::string& workers) {
    std::vector<std::string> argv = {kNotarex, workers};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, work.Path());
  };
  const testing::ProgramRun expected = run(sequential, "--workers=1");
  const testing::ProgramRun actual = run(atOnce, "--workers=4");

  ASSERT_EQ(expected.exitCode, 1);
  EXPECT_EQ(actual.exitCode, expected.exitCode);
  EXPECT_EQ(actual.out, expected.out);
  EXPECT_EQ(actual.err, expected.err);
  const std::vector<std::string> files = ListFolder(sequential.Path());
  ASSERT_EQ(ListFolder(atOnce.Path()), files);
  int differing = 0;
  for (const std::string& file : files) {
    if (file != "a" && file != "b" && ReadFile(atOnce / file) != ReadFile(sequential / file)) {
      ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << "outputs of the workers' run that differ from one after another";
}

}  // namespace
}  // namespace notarex::midi
