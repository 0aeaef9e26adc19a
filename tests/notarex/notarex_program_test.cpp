// Runs the real notarex program as the front-end does: an argv vector and a working
// folder, which receives the .mus files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/notarex/midi_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace notarex::program {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::ListFolder;
using testing::ReadFile;
using testing::RunProgram;
using testing::TempFolder;
using testing::WriteFile;

// Starts the built program as a child process and judges it from outside, by its exit status, its
// two output streams and the files left in a temporary working folder. A table of command lines
// goes through one parameterised test, which sets up a row's folders and files, runs the program
// once and compares the folder's names. The fixture's tests can run the program several times in
// one folder, which lets them check replaced outputs and unchanged inputs. Where a message names
// an offset, the MIDI bytes are built in the test, so the number can be counted by hand.
const std::string kNotarex = NOTAREX_BUILD_DIR "/notarex";

// Reads from the source tree, so the samples must be there when the tests run. Without an argument
// it gives the sample used where any valid file will do.
std::string RealMidi(const std::string& name = "freedink-12.mid") {
  return ReadFile(NOTAREX_SOURCE_DIR "/tests/data/" + name);
}

// A file's content in a command-line case: a real MIDI file or the text given.
constexpr const char* kReal = "<real>";

// The words in `args` reach the program without a shell in between, so it has to expand a pattern
// such as *.mid itself.
struct CommandLineCase {
  // Also becomes the end of the test's name, so it must be unique in the table and hold only
  // characters that GoogleTest allows there: letters, digits and underscores.
  const char* name;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> files;  // created in the working folder
  std::vector<std::string> folders;                        // created in the working folder
  // In the rows below, 0 is a run without failures or a printed usage or version, 1 means that
  // some input was not converted, and 2 that the command line was refused and no output written.
  int exitCode;
  // An empty text is part of every text, so "" here puts no condition on stdout, unlike "" in
  // `err`.
  const char* out;                      // part of stdout
  const char* err;                      // part of stderr ("" for none expected)
  // Compared in order with the listing, so the names must stand in byte order, capitals first:
  // A.MID, A.mus, b.mid. A folder counts as one name without its content: sub/deep/one.rmi shows
  // up only as sub.
  std::vector<std::string> afterwards;  // the working folder's names after the run
};

// A failing row says which case it is.
void PrintTo(const CommandLineCase& row, std::ostream* os) {
  *os << row.name;
}

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

// The checks are EXPECT and not ASSERT, so a failing row reports its status, both streams and the
// listing together.
TEST_P(CommandLine, ExitsWithTheStatusAndLeavesTheFilesExpected) {
  const CommandLineCase& c = GetParam();
  TempFolder work;
  for (const std::string& f : c.folders) {
    // Folders come before files, so that a/song.mid finds its parent in place.
    std::filesystem::create_directories(work / f);
  }
  for (const auto& [name, content] : c.files) {
    // `content` is a std::string, so this compares the text and not the address of kReal.
    WriteFile(work / name, content == kReal ? RealMidi() : content);
  }
  std::vector<std::string> argv = {kNotarex};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  const testing::ProgramRun run = RunProgram(argv, work.Path());
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_THAT(run.out, HasSubstr(c.out));
  // HasSubstr("") would accept any stderr. Comparing for equality makes an unexpected warning fail
  // a row that expects none.
  if (std::string(c.err).empty()) {
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_THAT(run.err, HasSubstr(c.err));
  }
  EXPECT_EQ(ListFolder(work.Path()), c.afterwards);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    ::testing::Values(
        CommandLineCase{"NoArgumentsPrintsUsage",
                        {},
                        {{"a.mid", kReal}},
                        {},
                        0,
                        "usage: notarex [--workers=N] /x<style>",
                        "",
                        {"a.mid"}},
        CommandLineCase{"HelpPrintsUsage",
                        {"--help"},
                        {{"a.mid", kReal}},
                        {},
                        0,
                        "usage: notarex [--workers=N] /x<style>",
                        "",
                        {"a.mid"}},
        CommandLineCase{"VersionIsTheProjects",
                        {"--version"},
                        {},
                        {},
                        0,
                        "notarex " NOTAREX_PROJECT_VERSION "\n",
                        "",
                        {}},
        CommandLineCase{"TwoInputsWithOneOutputName",
                        {"/x0", "a/song.mid", "b/song.mid", "c.mid"},
                        {{"a/song.mid", kReal}, {"b/song.mid", kReal}, {"c.mid", kReal}},
                        {"a", "b"},
                        1,
                        "a/song.mid -> song.mus\nc.mid -> c.mus\n",
                        "notarex: b/song.mid: not converted: its output name song.mus is already "
                        "taken by a/song.mid in this run\n",
                        {"a", "b", "c.mid", "c.mus", "song.mus"}},
        CommandLineCase{"BadSwitch",
                        {"/x3", "a.mid"},
                        {{"a.mid", kReal}},
                        {},
                        2,
                        "",
                        "the note-name switch /x0, /x1 or /x2, not \"/x3\"",
                        {"a.mid"}},
        CommandLineCase{"DashSwitch",
                        {"-x1", "a.mid"},
                        {{"a.mid", kReal}},
                        {},
                        2,
                        "",
                        "not \"-x1\"",
                        {"a.mid"}},
        CommandLineCase{"FileInsteadOfSwitch",
                        {"a.mid"},
                        {{"a.mid", kReal}},
                        {},
                        2,
                        "",
                        "not \"a.mid\"",
                        {"a.mid"}},
        CommandLineCase{"SwitchWithoutInputs",
                        {"/x1"},
                        {{"a.mid", kReal}},
                        {},
                        2,
                        "",
                        "no input files after /x1",
                        {"a.mid"}},
        CommandLineCase{"PatternMatchesNothing",
                        {"/x0", "*.mid"},
                        {{"a.txt", "x"}, {"b.midi", kReal}},
                        {"folder.mid"},
                        2,
                        "",
                        "*.mid matches no file in the working folder",
                        {"a.txt", "b.midi", "folder.mid"}},
        CommandLineCase{"PatternInAnyCaseSortedFilesOnly",
                        {"/x1", "*.mid"},
                        {{"b.mid", kReal}, {"A.MID", kReal}, {"c.Mid", kReal}, {"d.midi", kReal}},
                        {"x.mid"},
                        0,
                        "A.MID -> A.mus\nb.mid -> b.mus\nc.Mid -> c.mus\n",
                        "notarex: 3 files converted\n",
                        {"A.MID", "A.mus", "b.mid", "b.mus", "c.Mid", "c.mus", "d.midi", "x.mid"}},
        CommandLineCase{"UpperCaseSwitch",
                        {"/X2", "a.mid"},
                        {{"a.mid", kReal}},
                        {},
                        0,
                        "a.mid -> a.mus",
                        "",
                        {"a.mid", "a.mus"}},
        CommandLineCase{"OutputsGoToTheWorkingFolder",
                        {"/x1", "sub/deep/one.rmi"},
                        {{"sub/deep/one.rmi", kReal}},
                        {"sub/deep"},
                        0,
                        "-> one.mus",
                        "",
                        {"one.mus", "sub"}},
        CommandLineCase{
            "OneBadFileDoesNotStopTheOthers",
            {"/x1", "good.mid", "bad.mid", "missing.mid", "folder.mid", "empty.mid", "last.mid"},
            {{"good.mid", kReal},
             {"bad.mid", "not MIDI at all\n"},
             {"empty.mid", ""},
             {"last.mid", kReal}},
            {"folder.mid"},
            1,
            "good.mid -> good.mus\nlast.mid -> last.mus\n",
            "notarex: bad.mid: not a MIDI file (no \"MThd\" header)\n"
            "notarex: missing.mid: No such file or directory\n"
            "notarex: folder.mid: is a folder, not a MIDI file\n"
            "notarex: empty.mid: empty file\n",
            {"bad.mid", "empty.mid", "folder.mid", "good.mid", "good.mus", "last.mid", "last.mus"}},
        CommandLineCase{"NoExtensionGetsOne",
                        {"/x0", "song"},
                        {{"song", kReal}},
                        {},
                        0,
                        "song -> song.mus",
                        "",
                        {"song", "song.mus"}},
        CommandLineCase{"OutputWouldBeTheInput",
                        {"/x0", "song.mus"},
                        {{"song.mus", kReal}},
                        {},
                        1,
                        "",
                        "would replace the input itself",
                        {"song.mus"}}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

// GoogleTest builds a new fixture object for each test, so no test sees another's files, while the
// runs inside one test share work_ and find the earlier outputs.
class NotarexProgram : public ::testing::Test {
 protected:
  testing::ProgramRun Run(std::vector<std::string> args) {
    // `args` is the method's own copy, so putting the program's path in front does not change the
    // caller's list.
    args.insert(args.begin(), kNotarex);
    return RunProgram(args, work_.Path());
  }
  TempFolder work_;
};

TEST_F(NotarexProgram, TakesAbsolutePathsAndTheStyleSwitch) {
  // The input lies in a second folder, so a tune.mus found in work_ shows that outputs go to the
  // working folder and not beside their source.
  TempFolder sources;
  WriteFile(sources / "tune.mid", RealMidi("freedink-104.mid"));
  ASSERT_EQ(Run({"/x0", sources / "tune.mid"}).exitCode, 0);
  const std::string italian = ReadFile(work_ / "tune.mus");
  // Only the file name is recorded, although the input was given with its absolute path.
  EXPECT_THAT(italian, HasSubstr("source: \"tune.mid\"\n"));
  EXPECT_THAT(italian, HasSubstr("note-names: Italian"));
  EXPECT_THAT(italian, HasSubstr("note: 5:1:0 10.678 1 La3 160 0.286 100\n"));
  // The same input in German replaces the earlier output.
  ASSERT_EQ(Run({"/x2", sources / "tune.mid"}).exitCode, 0);
  // This is the note right after the one checked above: 10.678 + 0.286 = 10.964 seconds, and 160
  // ticks later. In German note names B stands for B flat, which makes this line depend on the
  // switch.
  EXPECT_THAT(ReadFile(work_ / "tune.mus"), HasSubstr("note: 5:1:160 10.964 1 B3 160 0.286 100\n"));
  EXPECT_THAT(ListFolder(work_.Path()), ElementsAre("tune.mus"));
}

TEST_F(NotarexProgram, GivesTheSameBytesForTheSameInput) {
  WriteFile(work_ / "a.mid", RealMidi("planetblupi-music003.mid"));
  ASSERT_EQ(Run({"/x1", "a.mid"}).exitCode, 0);
  const std::string first = ReadFile(work_ / "a.mus");
  ASSERT_EQ(Run({"/x1", "a.mid"}).exitCode, 0);
  EXPECT_EQ(ReadFile(work_ / "a.mus"), first);
  // Two very short outputs could be equal by chance; the size shows that a long conversion was
  // compared.
  EXPECT_GT(first.size(), 100000U);
}

TEST_F(NotarexProgram, NeverChangesTheInput) {
  const std::string bytes = RealMidi("freedink-2.mid");
  WriteFile(work_ / "in.mid", bytes);
  struct stat before {};
  ASSERT_EQ(::stat((work_ / "in.mid").c_str(), &before), 0);
  // The same input is named twice and the status is still 0, so a repeated input is not treated
  // like two different files with one output name.
  ASSERT_EQ(Run({"/x1", "in.mid", "in.mid"}).exitCode, 0);
  struct stat after {};
  ASSERT_EQ(::stat((work_ / "in.mid").c_str(), &after), 0);
  EXPECT_EQ(ReadFile(work_ / "in.mid"), bytes);
  // Equal bytes would not reveal a rewrite with the same content; an unchanged modification time,
  // down to the nanoseconds, does.
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(NotarexProgram, AFailedConversionKeepsThePreviousOutputAndLeavesNoTemporaryFile) {
  WriteFile(work_ / "song.mus", "the previous output\n");
  // A file that passes the header check and fails in its second track.
  const testing::ByteVector broken =
      testing::Concat({testing::Header(1, 2, 96), testing::Track({0x00, 0x90, 60, 1}),
                       testing::Track({0x00, 0x40})});
  WriteFile(work_ / "song.mid", testing::AsString(broken));
  const testing::ProgramRun run = Run({"/x1", "song.mid"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "notarex: song.mid: track 2: data byte 0x40 without a running status at "
            "offset 35\n"
            "notarex: 1 file failed: song.mid\n");
  EXPECT_EQ(ReadFile(work_ / "song.mus"), "the previous output\n");
  EXPECT_THAT(ListFolder(work_.Path()), ElementsAre("song.mid", "song.mus"));
}

TEST_F(NotarexProgram, ReportsToleratedDefectsAsWarningsAndConverts) {
  const testing::ByteVector smf = testing::Concat(
      {testing::Header(1, 3, 96), testing::Track({0x00, 0x90, 60, 1, 0x10, 0x80, 60, 0})});
  WriteFile(work_ / "short.mid", testing::AsString(smf));
  const testing::ProgramRun run = Run({"/x1", "short.mid"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err,
            "notarex: short.mid: warning: the header declares 3 tracks, the file holds 1\n"
            "notarex: 1 file converted (1 with warnings)\n");
  EXPECT_THAT(ReadFile(work_ / "short.mus"), HasSubstr("note: 1:1:0 0.000 1 C4 16 0.083 1\n"));
}

TEST_F(NotarexProgram, ConvertsAFileCutInsideAChunkHeaderAndNamesTheBytesLeftUnread) {
  // The header declares 3 tracks; the file ends 7 bytes into the second track's header.
  const testing::ByteVector smf = testing::Concat(
      {testing::Header(1, 3, 96), testing::Track({0x00, 0x90, 60, 1, 0x10, 0x80, 60, 0}),
       testing::ByteVector{'M', 'T', 'r', 'k', 0, 0, 0}});
  WriteFile(work_ / "cut.mid", testing::AsString(smf));
  const testing::ProgramRun run = Run({"/x1", "cut.mid"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err,
            "notarex: cut.mid: warning: the header declares 3 tracks, the file holds 1\n"
            "notarex: cut.mid: warning: the file ends inside a chunk header: 7 bytes (from "
            "offset 30) not read\n"
            "notarex: 1 file converted (1 with warnings)\n");
  EXPECT_THAT(ReadFile(work_ / "cut.mus"), HasSubstr("note: 1:1:0 0.000 1 C4 16 0.083 1\n"));
}

TEST_F(NotarexProgram, ConvertsAFileWithVelocitiesAbove127AndWarnsOnce) {
  // Note-on velocities 0xCC and 0xFF, as a tablature editor's examples hold them.
  const testing::ByteVector smf =
      testing::Concat({testing::Header(0, 1, 96),
                       testing::Track({0x00, 0x90, 0x34, 0xCC, 0x60, 0x80, 0x34, 0x40,  //
                                       0x00, 0x90, 0x28, 0xFF, 0x60, 0x28, 0x00})});
  WriteFile(work_ / "tab.mid", testing::AsString(smf));
  const testing::ProgramRun run = Run({"/x1", "tab.mid"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err,
            "notarex: tab.mid: warning: 2 data bytes above 127 read as 127 (the first at "
            "offset 25)\n"
            "notarex: 1 file converted (1 with warnings)\n");
  EXPECT_THAT(ReadFile(work_ / "tab.mus"), HasSubstr("note: 1:1:0 0.000 1 E3 96 0.500 127\n"
                                                     "note: 1:2:0 0.500 1 E2 96 0.500 127\n"));
}

TEST_F(NotarexProgram, ConvertsRiffRmidFiles) {
  const testing::ByteVector smf = testing::Concat(
      {testing::Header(0, 1, 96), testing::Track({0x00, 0x90, 64, 1, 0x60, 0x80, 64, 0})});
  // In a RIFF file the MThd header does not stand at the start, so the header check has to look
  // inside the container.
  WriteFile(work_ / "wrapped.rmi", testing::AsString(testing::Rmid(smf)));
  ASSERT_EQ(Run({"/x1", "wrapped.rmi"}).exitCode, 0);
  EXPECT_THAT(ReadFile(work_ / "wrapped.mus"), HasSubstr("note: 1:1:0 0.000 1 E4 96 0.500 1\n"));
}

TEST_F(NotarexProgram, KeepsTheFirstOfTwoInputsWithOneOutputName) {
  std::filesystem::create_directories(work_ / "a");
  std::filesystem::create_directories(work_ / "b");
  WriteFile(work_ / "a/song.mid", RealMidi("freedink-12.mid"));
  WriteFile(work_ / "b/song.mid", RealMidi("freedink-2.mid"));
  ASSERT_EQ(Run({"/x1", "b/song.mid"}).exitCode, 0);
  const std::string fromB = ReadFile(work_ / "song.mus");
  ASSERT_EQ(Run({"/x1", "a/song.mid"}).exitCode, 0);
  const std::string fromA = ReadFile(work_ / "song.mus");
  // If both inputs gave the same output, the last check could not tell which of them was kept.
  ASSERT_NE(fromA, fromB);
  const testing::ProgramRun run = Run({"/x1", "a/song.mid", "b/song.mid"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(ReadFile(work_ / "song.mus"), fromA);
}

TEST_F(NotarexProgram, AnOutputBeyondTheFileSizeLimitFailsAloneWithAMessage) {
  WriteFile(work_ / "big.mid", RealMidi("planetblupi-music003.mid"));  // over 100 KB of .mus
  WriteFile(work_ / "small.mid", RealMidi("csound-midiChords.mid"));
  testing::RunOptions limited;
  limited.fileSizeLimit = 64 * 1024;  // ulimit -f 64
  const testing::ProgramRun run =
      RunProgram({kNotarex, "/x1", "big.mid", "small.mid"}, work_.Path(), limited);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "notarex: big.mid: cannot write the output: File too large\n"
            "notarex: 1 file converted, 1 failed: big.mid\n");
  EXPECT_EQ(run.out, "small.mid -> small.mus\n");
  EXPECT_THAT(ListFolder(work_.Path()), ElementsAre("big.mid", "small.mid", "small.mus"));
}

TEST_F(NotarexProgram, GoesOnWhenTheReaderOfItsOutputIsGone) {
  // Enough inputs that the listing outgrows any stream buffer.
  std::vector<std::string> args = {kNotarex, "/x1"};
  std::vector<std::string> expected;
  for (int i = 0; i < 60; ++i) {
    const std::string name =
        "a-rather-long-file-name-for-a-midi-file-number-" + std::to_string(100 + i);
    WriteFile(work_ / (name + ".mid"), RealMidi("csound-midiChords.mid"));
    args.push_back(name + ".mid");
    expected.push_back(name + ".mid");
    expected.push_back(name + ".mus");
  }
  std::sort(expected.begin(), expected.end());
  testing::RunOptions closedPipe;
  closedPipe.stdoutTo = testing::StdoutTo::PipeWithoutReader;
  const testing::ProgramRun run = RunProgram(args, work_.Path(), closedPipe);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ListFolder(work_.Path()), expected);
}

#if !defined(__SANITIZE_ADDRESS__)  // the address-space limit leaves no room for ASan
TEST_F(NotarexProgram, RefusesAHugeFileThatIsNotMidiBeforeReadingIt) {
  // 1 GiB (sparse) that begins with text; memory is limited to half of that.
  const std::string path = work_ / "huge.mid";
  WriteFile(path, "This is not a MIDI file.\n");
  ASSERT_EQ(::truncate(path.c_str(), 1LL << 30), 0);
  testing::RunOptions limited;
  limited.addressSpaceLimit = 512ULL << 20;
  const testing::ProgramRun run = RunProgram({kNotarex, "/x1", "huge.mid"}, work_.Path(), limited);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "notarex: huge.mid: not a MIDI file (no \"MThd\" header)\n"
            "notarex: 1 file failed: huge.mid\n");
}
#endif

TEST_F(NotarexProgram, WritesOutputsWithTheUsualPermissions) {
  WriteFile(work_ / "a.mid", RealMidi());
  ASSERT_EQ(Run({"/x1", "a.mid"}).exitCode, 0);
  struct stat info {};
  ASSERT_EQ(::stat((work_ / "a.mus").c_str(), &info), 0);
  // umask can be read only by setting it, so it is set to 0 and put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // The child inherits this mask. With 022 the expected mode is 0666 & ~022 = 0644; an output left
  // with the owner-only mode 0600 would fail.
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

}  // namespace
}  // namespace notarex::program
