// The .mus output check: the texts the writer produces hold (the golden files, every
// sample in all three styles, format 2 and SMPTE), written at once or in pieces; and a
// hand-made text broken in one place at a time is caught, with the fault named.

#include "tools/notarex/mus_check/mus_output_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/notarex/midi_builder.h"
#include "tools/notarex/midi/midi_reader.h"
#include "tools/notarex/midi/mus_writer.h"
#include "tools/notarex/program/file_bytes.h"

namespace notarex::midi {

using program::FileBytes;
using program::ReadFileBytes;

namespace {

// Opens in binary mode so that line feeds and carriage returns reach the check as they are stored.
// A file that cannot be opened gives an empty string and no error, so the golden tests ask first
// that the text is not empty.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The check's verdict on `text` handed over in pieces of `piece` bytes.
std::string CheckInPieces(const std::string& text, NoteNameStyle style, std::size_t piece) {
  // One check object serves one text: it takes the pieces in order and gives its verdict in
  // Finish, an empty string when the text holds. For an empty text the loop makes no Write call at
  // all, and Finish still has to answer "nothing written".
  MusOutputCheck check(style);
  // `piece` must be above 0, or `at` would never advance. The last piece may be shorter, since
  // substr stops at the end of the text: 10 bytes in pieces of 7 go over as 7 and 3.
  for (std::size_t at = 0; at < text.size(); at += piece) {
    check.Write(std::string_view(text).substr(at, piece));
  }
  return check.Finish();
}

// ---------------------------------------------------------------------------
// What the writer produces holds.

struct GoldenCase {
  // Becomes the last part of the test's name, so it has to be unique in its table and made of
  // characters googletest accepts there, such as letters and digits.
  const char* name;
  const char* file;  // in tests/notarex/golden
  // The style the golden file was written in. The check does not work it out from the text but is
  // told it, and judges the note-names line by it.
  NoteNameStyle style;
};

// A failing row says which case it is.
void PrintTo(const GoldenCase& row, std::ostream* os) {
  *os << row.name;
}

// Holds no state: the two tests below run once for every row of the table, and the row comes from
// GetParam().
class GoldenOutput : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenOutput, Holds) {
  const GoldenCase& c = GetParam();
  const std::string text =
      Contents(std::string(NOTAREX_SOURCE_DIR "/tests/notarex/golden/") + c.file);
  // Stops here when the golden file is missing or empty, so that the answer is about the file and
  // not a "nothing written" from the check.
  ASSERT_FALSE(text.empty()) << c.file;
  EXPECT_EQ(CheckMusOutput(text, c.style), "");
  // Pieces of 7 bytes end in the middle of lines, so this passes only if the check keeps an
  // unfinished line from one Write to the next.
  EXPECT_EQ(CheckInPieces(text, c.style, 7), "");
}

TEST_P(GoldenOutput, IsCaughtInAnotherStyle) {
  // Each golden file holds the names of its own style only, so the check of the names
  // is not blind.
  const GoldenCase& c = GetParam();
  const std::string text =
      Contents(std::string(NOTAREX_SOURCE_DIR "/tests/notarex/golden/") + c.file);
  const auto other =
      kNoteNameStyles[(static_cast<std::size_t>(c.style) + 1) % kNoteNameStyles.size()].style;
  EXPECT_NE(CheckMusOutput(text, other).find("not the note-names line of this style"),
            std::string::npos);
}

// The suites are named after the rows, so a failure reads Files/GoldenOutput.Holds/Italian and not
// by a bare index.
INSTANTIATE_TEST_SUITE_P(
    Files, GoldenOutput,
    ::testing::Values(GoldenCase{"Italian", "csound-midiChords.x0.mus", NoteNameStyle::Italian},
                      GoldenCase{"English", "freedink-104.x1.mus", NoteNameStyle::English},
                      GoldenCase{"German", "openmsx-coconut_run2.x2.mus", NoteNameStyle::German}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

TEST(MusOutputCheck, ExpectsTheNoteNamesOfTheFormatsDocument) {
  // The check and the writer share the table of styles; the format's document is the
  // word the table is held to, each style's header line and its row of names.
  const std::string document = Contents(NOTAREX_SOURCE_DIR "/docs/mus-format.md");
  ASSERT_FALSE(document.empty());
  EXPECT_EQ(NoteNamesLine(NoteNameStyle::English),
            "note-names: English (C C# D D# E F F# G G# A A# B), scientific octaves, MIDI note "
            "60 = C4");
  // Put together piece by piece: MinGW's GCC 12 at -O3 warns falsely (-Wrestrict) on
  // "text" + std::string.
  for (const NoteNameStyleRow& row : kNoteNameStyles) {
    std::string line = "\n";
    line += NoteNamesLine(row.style);
    line += '\n';
    EXPECT_NE(document.find(line), std::string::npos) << row.headerWord;
    std::string names = "\n| ";
    names += row.headerWord;
    names += " (`/x";
    names += row.switchDigit;
    names += "`) |";
    for (const std::string_view name : row.pitchClassNames) {
      names += ' ';
      names += name;
      names += " |";
    }
    names += '\n';
    EXPECT_NE(document.find(names), std::string::npos) << names;
  }
}

// Writes `file` to a string under the fixed source name "sample.mid". It returns a value, so it
// can use EXPECT but not ASSERT: after a failed write the test goes on with whatever text the sink
// got.
std::string Write(const MidiFile& file, NoteNameStyle style) {
  StringSink sink;
  const MusResult written = WriteMus(file, MusOptions{"sample.mid", style}, sink);
  EXPECT_TRUE(written.ok) << written.error;
  return sink.text;
}

TEST(MusOutputCheck, EverySampleHoldsInEveryStyle) {
  int samples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(NOTAREX_SOURCE_DIR "/tests/data")) {
    // The comparison is exact, so a sample ending in .MID would be passed over.
    if (entry.path().extension() != ".mid") {
      continue;
    }
    const FileBytes input = ReadFileBytes(entry.path().string(), &CheckMidiSignature);
    // An ASSERT inside the loop ends the whole test: after a sample that cannot be read, the
    // samples behind it are not looked at. A wrong output below is only an EXPECT, so the other
    // styles and samples still run.
    ASSERT_TRUE(input.ok) << input.error;
    const ReadResult read = ReadMidiFile(input.bytes());
    ASSERT_TRUE(read.ok) << entry.path() << ": " << read.error;
    for (const NoteNameStyle style :
         {NoteNameStyle::Italian, NoteNameStyle::English, NoteNameStyle::German}) {
      EXPECT_EQ(CheckMusOutput(Write(read.file, style), style), "")
          << entry.path() << " style " << static_cast<int>(style);
    }
    ++samples;
  }
  // Without this the test would pass without having checked anything if the folder held no .mid
  // file.
  EXPECT_GT(samples, 0);
}

// The second track sounds pitches 127 and 0, the two ends of the MIDI range, so the highest and
// the lowest note name both go through the check. Its first note lasts 0x81 0x00 = 1 * 128 + 0 =
// 128 ticks.
TEST(MusOutputCheck, Format2WithMapsPerTrackAndSmpteHold) {
  using testing::Concat;
  using testing::Header;
  using testing::Track;
  // Format 2: each track with a tempo and a time signature of its own, notes and a
  // name with a control character and a quote.
  const testing::ByteVector format2 =
      Concat({Header(2, 2, 96),
              Track({0x00, 0xFF, 0x03, 0x03, 'a', '"',  0x01, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1,
                     0x20, 0x00, 0x90, 60,   100, 0x60, 0x80, 60,   0,    0x00, 0xFF, 0x2F, 0x00}),
              Track({0x00, 0xFF, 0x58, 0x04, 0x03, 0x03, 0x18, 0x08, 0x00, 0x91, 127,  1,   0x81,
                     0x00, 0x91, 0,    1,    0x10, 0x81, 0,    0,    0x00, 0xFF, 0x2F, 0x00})});
  // The delta time 0x83 0x60 is 3 * 128 + 96 = 480 ticks. At 40 ticks per frame the note ends
  // exactly on a frame, 480 / 40 = 12, tick 0.
  const testing::ByteVector smpte =
      Concat({Header(0, 1, testing::SmpteDivision(29, 40)),
              Track({0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00})});
  for (const testing::ByteVector& bytes : {format2, smpte}) {
    const ReadResult read = ReadMidiFile(Bytes(bytes.data(), bytes.size()));
    ASSERT_TRUE(read.ok) << read.error;
    for (const NoteNameStyle style :
         {NoteNameStyle::Italian, NoteNameStyle::English, NoteNameStyle::German}) {
      const std::string text = Write(read.file, style);
      EXPECT_EQ(CheckMusOutput(text, style), "") << text;
      // One byte at a time is the finest cut there is: it parts every line, number and escape, and
      // the line feed always comes apart from the line it ends. These texts are in no file, so a
      // failure prints them.
      EXPECT_EQ(CheckInPieces(text, style, 1), "") << text;
    }
  }
}

// ---------------------------------------------------------------------------
// A text broken in one place is caught.

const char kGood[] =
    "notarex-mus 1\n"
    "source: \"a.mid\"\n"
    "format: 1\n"
    "division: 96 ticks per quarter note\n"
    "tracks: 2\n"
    "note-names: English (C C# D D# E F F# G G# A A# B), scientific octaves, MIDI note 60 = C4\n"
    "positions: bar:beat:tick\n"
    "note-columns: start start-seconds channel note duration-ticks duration-seconds velocity\n"
    "tempo: 0 1:1:0 0.000 500000 120.000\n"
    "tempo: 192 1:3:0 1.000 250000 240.000\n"
    "time-signature: 0 1:1:0 4/4\n"
    "\n"
    "track: 1\n"
    "name: \"Pi\\\"a\\x01no\"\n"
    "notes: 2\n"
    "note: 1:1:0 0.000 1 C4 96 0.500 100\n"
    "note: 1:2:0 0.500 10 A#3 96 0.500 64\n"
    "end: 192 1:3:0 1.000\n"
    "\n"
    "track: 2\n"
    "name: \"\"\n"
    "notes: 0\n"
    "end: 0 1:1:0 0.000\n";

// The table below relies on this: if kGood had a fault of its own, a broken row could be caught
// for the wrong reason. Its numbers agree: 96 ticks at 500000 us per quarter note are 0.500 s, and
// 60000000 / 500000 gives 120.000. The second note starts at 0.500 and lasts 0.500, so it ends
// exactly with its track at 1.000; one thousandth more is too long.
TEST(MusOutputCheck, TheHandMadeTextHolds) {
  EXPECT_EQ(CheckMusOutput(kGood, NoteNameStyle::English), "");
}

struct BrokenCase {
  // Also the last part of the test's name, so it has to be unique among the rows.
  const char* name;
  const char* from;  // replaced, at its first place in kGood, by `to`
  const char* to;
  const char* fault;  // a part of the check's answer
};

// A failing row says which case it is.
void PrintTo(const BrokenCase& row, std::ostream* os) {
  *os << row.name;
}

// Takes its rows from the table below. Each run breaks its own copy of kGood, so no row sees the
// damage of another.
class BrokenOutput : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenOutput, IsCaught) {
  const BrokenCase& c = GetParam();
  std::string text = kGood;
  const std::size_t at = text.find(c.from);
  // Catches a row that no longer fits after a change to kGood. Without it, replace would throw
  // out_of_range, which says nothing about the text that was sought.
  ASSERT_NE(at, std::string::npos) << c.from;
  // The new text may be longer, shorter or empty. NothingWritten replaces the whole of kGood by
  // nothing and so hands over an empty text.
  text.replace(at, std::string_view(c.from).size(), c.to);
  const std::string fault = CheckMusOutput(text, NoteNameStyle::English);
  EXPECT_NE(fault.find(c.fault), std::string::npos) << "got: \"" << fault << "\"";
  // The whole answer has to be the same, line number included, when the text comes 3 bytes at a
  // time. So neither the count of lines nor the choice of the fault may depend on where the pieces
  // end.
  EXPECT_EQ(CheckInPieces(text, NoteNameStyle::English, 3), fault);
}

// Some values sit just past a limit. 18446744073709551616 is 2^64, one more than 64 bits hold;
// 18446744073709552.000 seconds are too many once counted in thousandths. C0 AF is an overlong
// form of "/", ED A0 80 a surrogate, E3 81 a sequence without its third byte, and C2 85 is valid
// UTF-8 for the control character U+0085. 250000 us per quarter note is 60000000 / 250000 =
// 240.000 beats per minute, so 240.001 disagrees. A note of 193 ticks is longer than its whole
// track of 192.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenOutput,
    ::testing::Values(
        BrokenCase{"NothingWritten", kGood, "", "nothing written"},
        BrokenCase{"WrongFirstLine", "notarex-mus 1", "notarex-mus 2",
                   "line 1: the first line is not"},
        BrokenCase{"CarriageReturn", "format: 1\n", "format: 1\r\n", "line 3: a carriage return"},
        BrokenCase{"NoFinalLineFeed", "end: 0 1:1:0 0.000\n", "end: 0 1:1:0 0.000",
                   "line 23: the last line does not end in a line feed"},
        BrokenCase{"CutShort", "end: 0 1:1:0 0.000\n", "",
                   "the text ends before its last track is complete"},
        BrokenCase{"OverlongUtf8", "Pi\\\"a", "Pi\xC0\xAF", "line 14: not valid UTF-8"},
        BrokenCase{"SurrogateInUtf8", "Pi\\\"a", "Pi\xED\xA0\x80", "line 14: not valid UTF-8"},
        BrokenCase{"CutUtf8Sequence", "Pi\\\"a", "Pi\xE3\x81", "line 14: not valid UTF-8"},
        BrokenCase{"BareControlCharacterInAName", "\\x01", "\x01", "name: not a quoted text"},
        BrokenCase{"BareC1ControlInAName", "\\x01", "\xC2\x85", "name: not a quoted text"},
        BrokenCase{"BareQuoteInAName", "\\\"", "\"", "name: not a quoted text"},
        BrokenCase{"EscapedPlainLetter", "\\x01", "\\x41", "name: not a quoted text"},
        BrokenCase{"LowerCaseEscape", "\\x01", "\\x1f", "name: not a quoted text"},
        BrokenCase{"UnquotedSource", "\"a.mid\"", "a.mid", "source: not a quoted text"},
        BrokenCase{"MissingHeaderLine", "positions: bar:beat:tick\n", "",
                   "line 7: not the positions line"},
        BrokenCase{"SmptePositionsForTicks", "positions: bar:beat:tick", "positions: frame:tick",
                   "not the positions line of this division"},
        BrokenCase{"UnknownFormat", "format: 1", "format: 3", "format: not 0, 1 or 2"},
        BrokenCase{"DoubledBlank", "tracks: 2", "tracks:  2", "not separated by single blanks"},
        BrokenCase{"TrailingBlank", "end: 192 1:3:0 1.000", "end: 192 1:3:0 1.000 ",
                   "not separated by single blanks"},
        BrokenCase{"TrackCountDisagrees", "tracks: 2", "tracks: 3", "tracks: says 3"},
        BrokenCase{"TracksNotNumberedInOrder", "track: 2", "track: 3",
                   "track: not the next track's number"},
        BrokenCase{"NoEmptyLineBeforeATrack", "\n\ntrack: 2", "\ntrack: 2",
                   "line 19: a line after the track's end"},
        BrokenCase{"TwoEmptyLines", "\n\ntrack: 2", "\n\n\ntrack: 2",
                   "line 20: an empty line that does not stand before a track"},
        BrokenCase{"LineAfterTheEnd", "end: 192 1:3:0 1.000\n",
                   "end: 192 1:3:0 1.000\nnote: 1:3:0 1.000 1 C4 0 0.000 1\n",
                   "a line after the track's end"},
        BrokenCase{"NegativeDuration", "C4 96 0.500", "C4 -96 0.500", "line 16: note: fields"},
        BrokenCase{"NegativeSeconds", "0.500 10 A#3", "-0.500 10 A#3", "line 17: note: fields"},
        BrokenCase{"LeadingZero", "0.500 10 A#3", "0.500 010 A#3", "line 17: note: fields"},
        BrokenCase{"SecondsWithTwoDecimals", "0.500 10 A#3", "0.50 10 A#3", "note: fields"},
        BrokenCase{"OverflowingTick", "end: 192 ", "end: 18446744073709551616 ",
                   "line 18: end: fields"},
        BrokenCase{"OverflowingSeconds", "end: 192 1:3:0 1.000",
                   "end: 192 1:3:0 18446744073709552.000", "line 18: end: fields"},
        BrokenCase{"BarZero", "note: 1:2:0", "note: 0:2:0", "note: fields"},
        BrokenCase{"Channel17", " 10 A#3", " 17 A#3", "note: fields"},
        BrokenCase{"VelocityZero", "A#3 96 0.500 64", "A#3 96 0.500 0", "note: fields"},
        BrokenCase{"NameOfAnotherStyle", " C4 ", " Do4 ", "\"Do4\" is not a note name"},
        BrokenCase{"NoteAboveG9", " A#3 ", " G#9 ", "\"G#9\" is not a note name"},
        BrokenCase{"OctaveBelowMinusOne", " A#3 ", " A#-2 ", "\"A#-2\" is not a note name"},
        BrokenCase{"NotesOutOfOrder",
                   "note: 1:1:0 0.000 1 C4 96 0.500 100\nnote: 1:2:0 0.500 10 A#3 96 0.500 64",
                   "note: 1:2:0 0.500 10 A#3 96 0.500 64\nnote: 1:1:0 0.000 1 C4 96 0.500 100",
                   "line 17: note: the notes are not in the order of their starts"},
        BrokenCase{"PositionGoesBackWhileTheTimeGoesOn", "note: 1:1:0 0.000 1 C4",
                   "note: 1:3:0 0.000 1 C4", "not in the order of their starts"},
        BrokenCase{"NoteEndsAfterItsTrack", "A#3 96 0.500", "A#3 96 0.501",
                   "end: a note lasts past the end of its track"},
        BrokenCase{"NoteLongerInTicksThanItsTrack", "A#3 96 0.500", "A#3 193 0.500",
                   "end: a note lasts past the end of its track"},
        BrokenCase{"MoreNotesThanDeclared", "notes: 2", "notes: 1",
                   "note: more notes than notes: says"},
        BrokenCase{"FewerNotesThanDeclared", "notes: 2", "notes: 3", "end: notes: says 3"},
        BrokenCase{"TempoAndBpmDisagree", "240.000", "240.001",
                   "tempo: the tempo and its beats per minute do not agree"},
        BrokenCase{"TempoZero", "250000 240.000", "0 240.000",
                   "tempo: the tempo and its beats per minute do not agree"},
        BrokenCase{"FirstTempoNotAtTickZero", "tempo: 0 1:1:0 0.000", "tempo: 1 1:1:1 0.005",
                   "tempo: the changes are not sorted by tick from tick 0"},
        BrokenCase{"TempoChangesAtOneTick", "tempo: 192 1:3:0 1.000", "tempo: 0 1:1:0 0.000",
                   "tempo: the changes are not sorted by tick"},
        BrokenCase{"TickZeroNotAtTheStart", "time-signature: 0 1:1:0", "time-signature: 0 1:1:1",
                   "time-signature: tick 0 is not at the start"},
        BrokenCase{"NoTimeSignature", "time-signature: 0 1:1:0 4/4\n", "",
                   "line 11: an empty line that does not stand before a track"},
        BrokenCase{"DenominatorNotAPowerOfTwo", "4/4", "4/6", "time-signature: not"},
        BrokenCase{"NumeratorAbove255", "4/4", "256/4", "time-signature: not"},
        BrokenCase{"UnknownKey", "notes: 0", "chords: 0", "\"notes:\" expected, not \"chords:\""}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

}  // namespace
}  // namespace notarex::midi
