/*
 * Checks the way from a list of files to a started converter: which names count as MIDI files, how
 * rows turn into a quoted parameter text behind the note-name switch, and when existing output
 * files bring up the overwrite question. RunOnFileList joins these steps, so its tests come last
 * and look at the order: quotable rows first, then the question, then the launch. The launcher and
 * the message boxes are fakes that record what they are given, while output files are real ones in
 * a temporary folder. An empty record therefore shows that a step was never reached.
 */
#include "core/launch/converter_launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/launch/command_line.h"
#include "tests/support/core_fakes.h"
#include "tests/support/temp_folder.h"

namespace notarex {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using testing::RecordingLauncher;
using testing::TempFolder;
using ScriptedBoxes = testing::ScriptedMessageBoxes;

// ---- IsMidiFile --------------------------------------------------------------------

struct MidiCase {
  // Ends up in the test's own name, so it must be unique in the table and hold only letters,
  // digits and underscores, as GoogleTest requires.
  const char* name;
  std::string path;
  // Decides which bytes end a folder name and whether a byte pair is read as one Shift-JIS
  // character; the same bytes can give opposite results, as with "a\x95.mid".
  PathSyntax syntax;
  bool expected;
  // Rows that leave this out are tested with kMidiFilter. It is only a view, so a row must give it
  // text that outlives the table, as a literal does.
  std::string_view filter = kMidiFilter;
};

// A failing row says which case it is.
void PrintTo(const MidiCase& row, std::ostream* os) {
  *os << row.name;
}

// The Prefix, LoneDot and RunsInto rows guard against merely searching for the extension inside
// the filter text, where ".mi" is found within "*.mid" although it is no listed extension. The
// DotInFolder rows need the folder cut off before the last dot is sought: "/dir.mid/song" leaves
// "song", which has no extension.
const MidiCase kMidiCases[] = {
    {"MidLower", "/music/song.mid", kPosixPaths, true},
    {"MidUpper", "/music/SONG.MID", kPosixPaths, true},
    {"MidiMixedCase", "/music/a.Midi", kPosixPaths, true},
    {"RmiUpper", "/music/x.RMI", kPosixPaths, true},
    {"RelativeName", "song.mid", kPosixPaths, true},
    {"NonAsciiName", "/音楽/曲 1.mid", kPosixPaths, true},
    {"LastDotCounts", "/m/a.txt.mid", kPosixPaths, true},
    {"PrefixM", "/m/x.m", kPosixPaths, false},
    {"PrefixMi", "/m/x.mi", kPosixPaths, false},
    {"PrefixR", "/m/x.r", kPosixPaths, false},
    {"PrefixRm", "/m/x.rm", kPosixPaths, false},
    {"LoneDot", "/m/x.", kPosixPaths, false},
    {"RunsIntoSemicolon", "/m/x.mid;", kPosixPaths, false},
    {"RunsIntoParenthesis", "/m/x.midi)", kPosixPaths, false},
    {"SuffixOfExtension", "/m/x.id", kPosixPaths, false},
    {"Kar", "/m/x.kar", kPosixPaths, false},
    {"Txt", "/m/x.txt", kPosixPaths, false},
    {"Smf", "/m/x.smf", kPosixPaths, false},
    {"NoExtension", "/m/song", kPosixPaths, false},
    {"Empty", "", kPosixPaths, false},
    {"MidThenMore", "/m/x.midx", kPosixPaths, false},
    {"FullWidthLettersNotFolded", "/m/x.ＭＩＤ", kPosixPaths, false},
    {"DotInFolderPosix", "/dir.mid/song", kPosixPaths, false},
    {"BackslashIsOrdinaryOnPosix", "dir\\song.mid", kPosixPaths, true},
    {"DotInFolderWindows", "C:\\dir.mid\\song", kWindowsPaths, false},
    {"DriveAfterDotWindows", "C:x.mid:stream", kWindowsPaths, false},
    {"WindowsRmi", "D:\\y.rmi", kWindowsPaths, true},
    // "表" and "ソ" end in 0x5C, which must not count as a folder delimiter.
    {"ShiftJisTrail5CInName", "C:\\\x95\x5C.mid", kWindowsPaths, true},
    {"ShiftJisTrail5CInFolder", "C:\\\x83\x5C\\x.Mid", kWindowsPaths, true},
    {"ShiftJisTrail5CAfterDot", "C:\\dir.mid\\\x95\x5C", kWindowsPaths, false},
    // A lead byte takes the dot as its second byte: no extension at all.
    {"ShiftJisLeadTakesDot", "C:\\a\x95.mid", kWindowsPaths, false},
    {"Utf8SameBytesKeepDot", "/a\x95.mid", kPosixPaths, true},
    // The extensions come from the pattern lists only, never from the descriptions.
    {"DescriptionDoesNotCount", "/m/x.rmi", kPosixPaths, false, "MIDI (*.rmi)|*.mid"},
    {"SecondPairCounts", "/m/x.KAR", kPosixPaths, true, "MIDI|*.mid|Karaoke|*.kar"},
    {"FilterWithoutPatterns", "/m/x.mid", kPosixPaths, false, "*.mid"},
    {"WildcardPatternNamesNone", "/m/x.mid", kPosixPaths, false, "All|*.*"},
};

class IsMidiFileTest : public ::testing::TestWithParam<MidiCase> {};

TEST_P(IsMidiFileTest, AcceptsExactlyTheFilterExtensions) {
  const MidiCase& c = GetParam();
  EXPECT_EQ(IsMidiFile(c.path, c.filter, c.syntax), c.expected) << c.path;
}

// The row's name becomes the last part of the test name, such as
// Table/IsMidiFileTest.AcceptsExactlyTheFilterExtensions/MidLower, so a single row can be run by a
// filter.
INSTANTIATE_TEST_SUITE_P(Table, IsMidiFileTest, ::testing::ValuesIn(kMidiCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- BuildFileArguments, NoteNameSwitch, RunConverter ------------------------------

TEST(BuildFileArgumentsTest, QuotesEachRowAndSeparatesByOneBlank) {
  // No rows give an empty text, not a pair of quotes, which the converter would read as one empty
  // argument.
  EXPECT_EQ(BuildFileArguments({}), "");
  EXPECT_EQ(BuildFileArguments({"/a b/x.mid"}), "\"/a b/x.mid\"");
  EXPECT_EQ(BuildFileArguments({"/a.mid", "-b.rmi", "/日本/c d.midi"}),
            "\"/a.mid\" \"-b.rmi\" \"/日本/c d.midi\"");
  // Rows are neither examined nor shortened.
  EXPECT_EQ(BuildFileArguments({"", "  "}), "\"\" \"  \"");
}

// The blank belongs to the switch, so the parameters can be appended directly: "/x2 " and "*.mid"
// make "/x2 *.mid". Without a style the result is wholly empty and leaves no stray blank in front.
TEST(NoteNameSwitchTest, DigitOfTheMarkedStyle) {
  EXPECT_EQ(NoteNameSwitch(0), "/x0 ");
  EXPECT_EQ(NoteNameSwitch(1), "/x1 ");
  EXPECT_EQ(NoteNameSwitch(2), "/x2 ");
  // No style marked: no switch.
  EXPECT_EQ(NoteNameSwitch(-1), "");
  // The first value past the last style, the upper edge of the accepted range 0 to 2.
  EXPECT_EQ(NoteNameSwitch(3), "");
}

// RunConverter puts only the switch in front and adds no quotes, so the pattern arrives bare;
// quoting file names is left to BuildFileArguments.
TEST(RunConverterTest, GermanFolderRunPassesSwitchAndPattern) {
  RecordingLauncher launcher;
  EXPECT_TRUE(RunConverter("*.mid", "/music/in/", 2, "/opt/notarex", launcher));
  ASSERT_THAT(launcher.launches, SizeIs(1));
  EXPECT_EQ(launcher.launches[0].program, "/opt/notarex");
  EXPECT_EQ(launcher.launches[0].parameters, std::optional<std::string>("/x2 *.mid"));
  EXPECT_EQ(launcher.launches[0].folder, std::optional<std::string>("/music/in/"));
  EXPECT_THAT(launcher.openedDocuments, IsEmpty());
}

TEST(RunConverterTest, ReturnsWhetherTheLaunchWasAccepted) {
  for (const bool accept : {true, false}) {
    RecordingLauncher launcher(accept);
    EXPECT_EQ(RunConverter("\"a.mid\"", "", 1, "notarex", launcher), accept);
    // The fake records a refused launch as well, so one entry is expected for both values of
    // accept.
    ASSERT_THAT(launcher.launches, SizeIs(1));
    EXPECT_EQ(launcher.launches[0].parameters, std::optional<std::string>("/x1 \"a.mid\""));
    // An empty folder is passed as an empty text (the current folder).
    EXPECT_EQ(launcher.launches[0].folder, std::optional<std::string>(""));
  }
}

// ---- ConfirmOverwrite --------------------------------------------------------------

class ConfirmOverwriteTest : public ::testing::Test {
 protected:
  // None of these inputs is created: the question depends on the output names a.mus to g.mus
  // alone. The order matters to the tests that speak of a row by its index, counted from 0.
  std::vector<std::string> Rows() const {
    return {"/in/a.mid", "/in/b.rmi", "/in/c.mid", "/in/d", "/in/e.midi", "/in/f.mid", "/in/g.mid"};
  }
  // GoogleTest builds a new fixture for each test, so outputs written by one test are not seen by
  // another.
  TempFolder out_;
};

TEST_F(ConfirmOverwriteTest, EmptyListAsksNothing) {
  // An output lies in the folder, yet no row leads to it: the rows are what is looked up, not the
  // folder's contents.
  out_.Write("a.mus", "mus");
  ScriptedBoxes boxes;
  EXPECT_TRUE(ConfirmOverwrite({}, out_.Path(), boxes));
  EXPECT_THAT(boxes.shown, IsEmpty());
}

TEST_F(ConfirmOverwriteTest, NoExistingOutputAsksNothing) {
  ScriptedBoxes boxes;
  EXPECT_TRUE(ConfirmOverwrite(Rows(), out_.Path(), boxes));
  // A folder that does not exist holds nothing to overwrite; it counts as a yes, not as an error.
  EXPECT_TRUE(ConfirmOverwrite(Rows(), out_.Path() + "missing/", boxes));
  EXPECT_THAT(boxes.shown, IsEmpty());
}

TEST_F(ConfirmOverwriteTest, TwoExistingOutputsAskOnceAndTheAnswerDecides) {
  out_.Write("c.mus", "mus");  // row 2
  out_.Write("f.mus", "mus");  // row 5
  // The question changes nothing on disk, so both outputs are still there for the second answer.
  for (const MessageAnswer answer : {MessageAnswer::Ok, MessageAnswer::Cancel}) {
    ScriptedBoxes boxes({answer});
    EXPECT_EQ(ConfirmOverwrite(Rows(), out_.Path(), boxes), answer == MessageAnswer::Ok);
    ASSERT_THAT(boxes.shown, SizeIs(1));
    EXPECT_EQ(boxes.shown[0].text, kOverwriteQuestion);
    EXPECT_EQ(boxes.shown[0].caption, kConfirmCaption);
    EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::OkCancel);
  }
}

TEST_F(ConfirmOverwriteTest, LastRowsAreExaminedToo) {
  out_.Write("d.mus", "mus");  // row 3 has no extension: ".mus" is appended
  ScriptedBoxes boxes({MessageAnswer::Cancel});
  // Only the last row has an output here, x.mus being absent, so a search that stopped one row
  // early would return true.
  EXPECT_FALSE(ConfirmOverwrite({"/in/x.mid", "/in/d"}, out_.Path(), boxes));
  EXPECT_THAT(boxes.shown, SizeIs(1));
}

// The output name comes from the file name without its folder and extension, so both rows lead to
// song.mus and one question covers them.
TEST_F(ConfirmOverwriteTest, SameFileNameInTwoFoldersSharesOneOutput) {
  out_.Write("song.mus", "mus");
  ScriptedBoxes boxes({MessageAnswer::Cancel});
  EXPECT_FALSE(ConfirmOverwrite({"/one/song.mid", "/two/song.rmi"}, out_.Path(), boxes));
  EXPECT_THAT(boxes.shown, SizeIs(1));
}

TEST_F(ConfirmOverwriteTest, FolderNamedLikeTheOutputDoesNotCount) {
  std::filesystem::create_directories(out_ / "song.mus");
  ScriptedBoxes boxes;
  EXPECT_TRUE(ConfirmOverwrite({"/in/song.mid"}, out_.Path(), boxes));
  EXPECT_THAT(boxes.shown, IsEmpty());
}

// A hand-edited "OutputFolder=/home/u/out" names the folder the converter works in, and
// the question looks there, not at "/home/u/outsong.mus"; the launch keeps the folder
// as it was given.
TEST_F(ConfirmOverwriteTest, FolderWithoutFinalDelimiterIsLookedInto) {
  out_.Write("out/song.mus", "old");
  const std::string folder = out_ / "out";
  for (const MessageAnswer answer : {MessageAnswer::Ok, MessageAnswer::Cancel}) {
    ScriptedBoxes boxes({answer});
    RecordingLauncher launcher;
    const ListRunResult result =
        RunOnFileList({"/in/song.mid"}, folder, 0, "/bin/notarex", boxes, launcher);
    ASSERT_THAT(boxes.shown, SizeIs(1));
    EXPECT_EQ(boxes.shown[0].text, kOverwriteQuestion);
    if (answer == MessageAnswer::Cancel) {
      EXPECT_EQ(result, ListRunResult::Cancelled);
      EXPECT_THAT(launcher.launches, IsEmpty());
    } else {
      EXPECT_EQ(result, ListRunResult::Launched);
      ASSERT_THAT(launcher.launches, SizeIs(1));
      EXPECT_EQ(launcher.launches[0].folder, std::optional<std::string>(folder));
    }
  }
  // A file beside the folder that bears the folder's name and the output name is no output.
  out_.Write("outother.mus", "beside");
  ScriptedBoxes boxes;
  EXPECT_TRUE(ConfirmOverwrite({"/in/other.mid"}, folder, boxes));
  EXPECT_THAT(boxes.shown, IsEmpty());
}

TEST_F(ConfirmOverwriteTest, RowsFollowTheGivenPathSyntax) {
  out_.Write("\x95\x5C.mus", "mus");  // "表.mus" in Shift-JIS
  ScriptedBoxes boxes({MessageAnswer::Cancel});
  // If the 0x5C byte were taken for a delimiter, the file name would shrink to ".mid" and the
  // output written above would not be found.
  EXPECT_FALSE(ConfirmOverwrite({"C:\\in\\\x95\x5C.mid"}, out_.Path(), boxes, kWindowsPaths));
  EXPECT_THAT(boxes.shown, SizeIs(1));
}

// ---- RunOnFileList -----------------------------------------------------------------

TEST(RunOnFileListTest, ItalianListRunOfTheWindowsExample) {
  RecordingLauncher launcher;
  ScriptedBoxes boxes;
  const std::vector<std::string> rows = {"C:\\a b\\x.mid", "D:\\y.rmi"};
  EXPECT_EQ(
      RunOnFileList(rows, "C:\\out\\", 0, "C:\\bin\\notarex.exe", boxes, launcher, kWindowsPaths),
      ListRunResult::Launched);
  ASSERT_THAT(launcher.launches, SizeIs(1));
  EXPECT_EQ(launcher.launches[0].program, "C:\\bin\\notarex.exe");
  EXPECT_EQ(launcher.launches[0].parameters,
            std::optional<std::string>("/x0 \"C:\\a b\\x.mid\" \"D:\\y.rmi\""));
  EXPECT_EQ(launcher.launches[0].folder, std::optional<std::string>("C:\\out\\"));
  // Holds only while "C:\out\" has no x.mus or y.mus where the test runs.
  EXPECT_THAT(boxes.shown, IsEmpty());
}

// A round trip: the text is split again by SplitCommandLine and must give the switch and then the
// rows unchanged, including the blank, tab, leading dash, apostrophe and backslash.
TEST(RunOnFileListTest, ConverterSeesExactlyTheRows) {
  RecordingLauncher launcher;
  ScriptedBoxes boxes;
  TempFolder out;
  const std::vector<std::string> rows = {"/a b/x.mid", "-y.rmi", "/日本語/\tz.midi",
                                         "/q/it's\\.mid"};
  ASSERT_EQ(RunOnFileList(rows, out.Path(), 1, "/bin/notarex", boxes, launcher),
            ListRunResult::Launched);
  ASSERT_THAT(launcher.launches, SizeIs(1));
  std::vector<std::string> expected = {"/x1"};
  expected.insert(expected.end(), rows.begin(), rows.end());
  EXPECT_THAT(SplitCommandLine(launcher.launches[0].parameters.value()),
              ElementsAreArray(expected));
}

// Only b.mid has an output, so each case asks once. A refused launch still counts as one attempt,
// which tells it from a declined question with none.
TEST(RunOnFileListTest, AnswerAndLaunchResultDecide) {
  struct Case {
    const char* name;
    std::deque<MessageAnswer> answers;
    bool accept;
    ListRunResult expected;
    std::size_t launches;
  };
  const Case cases[] = {
      {"OverwriteAccepted", {MessageAnswer::Ok}, true, ListRunResult::Launched, 1},
      {"OverwriteDeclined", {MessageAnswer::Cancel}, true, ListRunResult::Cancelled, 0},
      {"LaunchRefused", {MessageAnswer::Ok}, false, ListRunResult::Refused, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder out;
    out.Write("b.mus", "mus");
    RecordingLauncher launcher(c.accept);
    ScriptedBoxes boxes(c.answers);
    EXPECT_EQ(
        RunOnFileList({"/in/a.mid", "/in/b.mid"}, out.Path(), 2, "/bin/notarex", boxes, launcher),
        c.expected);
    EXPECT_THAT(boxes.shown, SizeIs(1));
    EXPECT_THAT(launcher.launches, SizeIs(c.launches));
  }
}

TEST(RunOnFileListTest, RowThatCannotBeQuotedRefusesBeforeAsking) {
  // Rows are wrapped in quotes without escaping, so a quote inside one would split it: the first
  // row would become "/in/a" "/etc/passwd.mid", two arguments. The last row needs its explicit
  // length of 11, since a plain literal would end at the NUL and give "/in/d".
  const std::vector<std::string> badRows[] = {
      {"/in/a\" \"/etc/passwd.mid"},
      {"/in/ok.mid", "\"/in/b.mid"},
      {"/in/c.mid\""},
      {"/in/ok.mid", std::string("/in/d\0e.mid", 11)},
  };
  for (const auto& rows : badRows) {
    SCOPED_TRACE(rows.back());
    TempFolder out;
    out.Write("ok.mus", "mus");  // an overwrite question would be due
    RecordingLauncher launcher;
    ScriptedBoxes boxes({MessageAnswer::Ok});
    EXPECT_EQ(RunOnFileList(rows, out.Path(), 0, "/bin/notarex", boxes, launcher),
              ListRunResult::Refused);
    // Where ok.mid comes first its output exists, so no box here means that the later rows were
    // checked before the question.
    EXPECT_THAT(boxes.shown, IsEmpty());
    // Refused is also the result of a launch that was not accepted; the empty record shows that
    // none was tried.
    EXPECT_THAT(launcher.launches, IsEmpty());
  }
}

}  // namespace
}  // namespace notarex
