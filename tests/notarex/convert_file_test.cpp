// One conversion of a file into the working folder, whole or left unplaced: written, its
// flush to disk and rename left to PlaceOutputs, with others, while other files are
// converted.

#include "tools/notarex/program/convert_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/notarex/midi_builder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_name.h"
#include "tools/notarex/midi/thread_pool.h"
#include "tools/notarex/program/ordered_conversions.h"

namespace notarex::program {

using midi::NoteNameStyle;
using midi::ThreadPool;

namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Runs each test in a folder of its own, the conversions' working folder.
class ConvertFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(testing::PathOf(folder_.Path()));
  }
  void TearDown() override { fs::current_path(previous_); }

  fs::path previous_;
  TempFolder folder_;
};

// A conversion left unplaced has written its text, but the previous output stays as it
// was until PlaceOutputs puts the new one in place; the result is ok only then.
TEST_F(ConvertFileTest, AnUnplacedOutputAppearsOnlyWhenPlaced) {
  for (const char* name : {"a", "b"}) {
    WriteFile(folder_ / (std::string(name) + ".mid"), testing::AsString(testing::NotesFile(3)));
    WriteFile(folder_ / (std::string(name) + ".mus"), "the previous output\n");
  }
  UnplacedConversion a = ConvertUnplaced("a.mid", NoteNameStyle::English);
  UnplacedConversion b = ConvertUnplaced("b.mid", NoteNameStyle::English);
  for (UnplacedConversion* conversion : {&a, &b}) {
    EXPECT_FALSE(conversion->result.ok);
    EXPECT_TRUE(conversion->result.error.empty()) << conversion->result.error;
    ASSERT_NE(conversion->output, nullptr);
  }
  EXPECT_EQ(ReadFile(folder_ / "a.mus"), "the previous output\n");
  EXPECT_EQ(ReadFile(folder_ / "b.mus"), "the previous output\n");

  PlaceOutputs({&a, &b});
  for (const char* name : {"a", "b"}) {
    const UnplacedConversion& conversion = std::string(name) == "a" ? a : b;
    EXPECT_TRUE(conversion.result.ok) << conversion.result.error;
    EXPECT_EQ(conversion.output, nullptr);
    EXPECT_EQ(conversion.result.outputName, std::string(name) + ".mus");
    EXPECT_EQ(ReadFile(folder_ / (std::string(name) + ".mus"))
                  .rfind("notarex-mus 1\nsource: \"" + std::string(name) + ".mid\"\n", 0),
              0U);
  }
}

struct ThreadCase {
  const char* name;
  std::string content;  // of song.mid
  bool startsThreads;   // with helpers asked for
};

void PrintTo(const ThreadCase& row, std::ostream* os) {
  *os << row.name;
}

class ConvertFileThreadTest : public ConvertFileTest,
                              public ::testing::WithParamInterface<ThreadCase> {};

// Helpers are only for files large enough for them to pay (kHelpersPayFrom): a small
// file is converted by the calling thread alone, whatever the helpers asked for (no
// thread of the pool is started or lent for it), and to the same bytes.
TEST_P(ConvertFileThreadTest, StartsHelpersOnlyForALargeFile) {
  WriteFile(folder_ / "song.mid", GetParam().content);
  const std::size_t before = ThreadPool::RunsLent();
  const ConvertResult result = ConvertFile("song.mid", NoteNameStyle::English, 7);
  const std::size_t started = ThreadPool::RunsLent() - before;
  ASSERT_TRUE(result.ok) << result.error;
  if (GetParam().startsThreads) {
    EXPECT_GT(started, 0U);
  } else {
    EXPECT_EQ(started, 0U);
  }
  const std::string withHelpers = ReadFile(folder_ / "song.mus");
  ASSERT_TRUE(ConvertFile("song.mid", NoteNameStyle::English, 0).ok);
  EXPECT_EQ(ReadFile(folder_ / "song.mus"), withHelpers);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConvertFileThreadTest,
    ::testing::Values(
        ThreadCase{"17 KB of real music",
                   ReadFile(NOTAREX_SOURCE_DIR "/tests/data/freedink-104.mid"), false},
        ThreadCase{"a few notes", testing::AsString(testing::NotesFile(3)), false},
        ThreadCase{"3.2 MB of notes", testing::AsString(testing::NotesFile(400000)), true}),
    [](const auto& info) { return testing::AsTestName(info.param.name); });

// A run of one small file, with every worker asked for, uses no thread but the caller's:
// none is lent, so none is started.
TEST_F(ConvertFileTest, ARunOfOneSmallFileStartsNoThread) {
  WriteFile(folder_ / "freedink-104.mid",
            ReadFile(NOTAREX_SOURCE_DIR "/tests/data/freedink-104.mid"));
  const std::vector<std::string> inputs = {"freedink-104.mid"};
  const std::size_t before = ThreadPool::RunsLent();
  {
    OrderedConversions conversions(inputs, NoteNameStyle::English, 8);
    const ConvertResult result = conversions.Take(0);
    EXPECT_TRUE(result.ok) << result.error;
  }
  EXPECT_EQ(ThreadPool::RunsLent() - before, 0U);
}

struct FailureCase {
  const char* name;
  bool present;         // song.mid is there
  std::string content;  // of song.mid
};

void PrintTo(const FailureCase& row, std::ostream* os) {
  *os << row.name;
}

class ConvertFileFailureTest : public ConvertFileTest,
                               public ::testing::WithParamInterface<FailureCase> {};

// A conversion that fails before its text is written leaves no output to place, and no
// .mus, whether it is placed later or not.
TEST_P(ConvertFileFailureTest, LeavesNothingToPlace) {
  if (GetParam().present) {
    WriteFile(folder_ / "song.mid", GetParam().content);
  }
  const ConvertResult result = ConvertFile("song.mid", NoteNameStyle::English, 0);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());
  UnplacedConversion unplaced = ConvertUnplaced("song.mid", NoteNameStyle::English);
  EXPECT_EQ(unplaced.output, nullptr);
  EXPECT_EQ(unplaced.result.error, result.error);
  PlaceOutputs({&unplaced});
  EXPECT_FALSE(unplaced.result.ok);
  EXPECT_EQ(unplaced.result.error, result.error);
  EXPECT_FALSE(fs::exists(testing::PathOf(folder_ / "song.mus")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConvertFileFailureTest,
    ::testing::Values(
        FailureCase{"missing", false, ""}, FailureCase{"empty", true, ""},
        FailureCase{"not MIDI", true, "not MIDI at all\n"},
        FailureCase{"data byte without a status", true,
                    testing::AsString(testing::Concat({testing::Header(0, 1, 96),
                                                       testing::Chunk("MTrk", {5, 6, 7, 8})}))}),
    [](const auto& info) { return testing::AsTestName(info.param.name); });

}  // namespace
}  // namespace notarex::program
