// Several files converted at once (--workers=N) write what one file after another
// writes: the "<input> -> <output>" lines, the warnings and errors of each file together
// and in input order, the output names taken by earlier inputs, the files left and the
// exit status. The inputs are chosen so that a worker that finished early would show:
// large files, slow to convert or to fail, come before small ones that fail at once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/text/path_rules.h"
#include "tests/notarex/midi_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tools/notarex/program/convert_file.h"
#include "tools/notarex/program/ordered_conversions.h"
#include "tools/notarex/program/output_claims.h"

namespace notarex::program {
namespace {

using midi::NoteNameStyle;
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
// itself (the same file again) are never converted by a worker as well. A gate at each
// worker's start holds the workers until all four have started an input, and the program
// takes nothing until then, so that every worker has run ahead of the program when it
// comes to a refused input; the gate sees every input a worker takes.
TEST(OrderedOutputOfRefusedInputs, IsNeverConvertedByAWorker) {
  constexpr int kPairs = 40;
  constexpr unsigned kWorkers = 4;
  TempFolder work;
  TempFolder reference;
  std::vector<std::string> inputs;
  std::set<std::size_t> forWorkers;  // the first of each output name
  for (TempFolder* folder : {&work, &reference}) {
    std::filesystem::create_directories(testing::PathOf(*folder / "a"));
    std::filesystem::create_directories(testing::PathOf(*folder / "b"));
  }
  for (int i = 0; i < kPairs; ++i) {
    // Appended piece by piece: MinGW's GCC 12 warns falsely on "a/" + name. The folder
    // delimiter is the system's, as the program reads its arguments' names.
    const std::string number = std::to_string(1000 + i);
    std::string inA = "a";
    inA.append(1, kNativePaths.delimiter).append("s").append(number).append(".mid");
    std::string inB = "b";
    inB.append(1, kNativePaths.delimiter).append("s").append(number).append(".mid");
    for (TempFolder* folder : {&work, &reference}) {
      WriteFile(*folder / inA, testing::AsString(testing::NotesFile(1 + i % 3)));
      WriteFile(*folder / inB, testing::AsString(testing::NotesFile(5)));
    }
    forWorkers.insert(inputs.size());
    inputs.push_back(inA);
    inputs.push_back(inB);
    if (i % 10 == 0) {
      inputs.push_back(inA);  // the same file again: the program's own
    }
  }

  std::mutex mutex;
  std::condition_variable arrived;
  std::set<std::size_t> started;  // by the workers
  bool open = false;              // set when fewer workers than asked for were started
  const auto gate = [&](std::size_t index) {
    if (forWorkers.count(index) == 0) {
      // The program would wait for the input this worker should have taken, for ever:
      // the failure ends the test program at once.
      ADD_FAILURE() << "a worker converts " << inputs[index] << ", input " << index;
      std::fflush(stdout);
      std::_Exit(1);
    }
    std::unique_lock<std::mutex> lock(mutex);
    started.insert(index);
    arrived.notify_all();
    arrived.wait(lock, [&] { return open || started.size() >= kWorkers; });
  };
  std::size_t workerThreads = 0;
  const auto convert = [&](const TempFolder& folder, unsigned workers) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(testing::PathOf(folder.Path()));
    std::vector<std::string> lines;
    {
      OrderedConversions conversions(inputs, NoteNameStyle::English, workers,
                                     workers > 1 ? gate : std::function<void(std::size_t)>());
      if (workers > 1) {
        workerThreads = conversions.threads();
        std::unique_lock<std::mutex> lock(mutex);
        if (conversions.threads() == kWorkers) {
          arrived.wait(lock, [&] { return started.size() >= kWorkers; });
        } else {
          open = true;
          arrived.notify_all();
        }
      }
      OutputClaims claims;
      for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (const auto earlier = claims.Claim(inputs[i], OutputNameOf(inputs[i]))) {
          lines.push_back(inputs[i] + " refused for " + *earlier);
          continue;
        }
        const ConvertResult result = conversions.Take(i);
        lines.push_back(inputs[i] + (result.ok ? " -> " + result.outputName : ": " + result.error));
      }
    }
    std::filesystem::current_path(previous);
    return lines;
  };
  const std::vector<std::string> expected = convert(reference, 1);
  const std::vector<std::string> actual = convert(work, kWorkers);

  EXPECT_EQ(actual, expected);
  const std::lock_guard<std::mutex> lock(mutex);
  // Without threads (under a memory limit) the program converts alone.
  EXPECT_EQ(started, workerThreads > 0 ? forWorkers : std::set<std::size_t>());
  const std::vector<std::string> files = ListFolder(reference.Path());
  ASSERT_EQ(ListFolder(work.Path()), files);
  for (const std::string& file : files) {
    if (file != "a" && file != "b") {
      EXPECT_EQ(ReadFile(work / file), ReadFile(reference / file)) << file;
    }
  }
}

}  // namespace
}  // namespace notarex::program
