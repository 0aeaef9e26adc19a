/*
 * Builds small MIDI files byte by byte, reads them with the real reader and compares the .mus text
 * the writer makes of them. Most tests go through Convert, which expects reading and writing to
 * succeed, and then look at the note lines alone or at single pieces of the text. The tests of
 * failures call the reader and the writer themselves, because they need the result and what
 * reached the sink. Where a test sets no tempo, the expected times rest on the MIDI default of
 * 500000 us per quarter note, so 96 ticks at division 96 are 0.500 s.
 */
#include "tools/notarex/midi/mus_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/notarex/midi_builder.h"
#include "tools/notarex/midi/midi_reader.h"

namespace notarex::midi {
namespace {

using testing::ByteVector;
using testing::Chunk;
using testing::Concat;
using ::testing::HasSubstr;
using testing::Header;
using testing::Track;

// Gives back the text even when a step failed, since a function with a return value can use EXPECT
// but not ASSERT. The failure is recorded, and the caller's comparison then most likely fails too.
std::string Convert(const ByteVector& bytes, NoteNameStyle style = NoteNameStyle::English,
                    const std::string& source = "test.mid") {
  const ReadResult read = ReadMidiFile(Bytes(bytes.data(), bytes.size()));
  EXPECT_TRUE(read.ok) << read.error;
  StringSink sink;
  const MusResult written = WriteMus(read.file, MusOptions{source, style}, sink);
  EXPECT_TRUE(written.ok) << written.error;
  return sink.text;
}

// Collects the note lines without their line feeds, in the order they are written, through all
// tracks one after another.
std::vector<std::string> NoteLinesOf(const std::string& mus) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while ((pos = mus.find("note: ", pos)) != std::string::npos) {
    // If the last line had no line feed, `end` would be npos: substr then takes the rest of the
    // text, and the next find from npos ends the loop.
    const std::size_t end = mus.find('\n', pos);
    // Takes "note: " only at the start of a line, because a track name or the source could hold
    // the same letters. "notes: 2" does not match, as an s follows the e.
    if (pos == 0 || mus[pos - 1] == '\n') {
      lines.push_back(mus.substr(pos, end - pos));
    }
    // Goes on from the line feed, so a line is taken at most once.
    pos = end;
  }
  return lines;
}

// The second tempo comes after 0x82 0x20 = 2 * 128 + 32 = 288 ticks. That is three beats of 96, a
// full 3/4 bar, hence 2:1:0 at 3.000 s. Re4 sounds across the change, from 96 to 384: 192 ticks at
// 60 bpm are 2.000 s and 96 at 120 bpm are 0.500 s, together 2.500.
TEST(MusWriter, WritesTheWholeDocumentedLayout) {
  const ByteVector file = Concat({
      Header(1, 2, 96),
      Track({0x00, 0xFF, 0x03, 0x09, 'C',  'o',  'n',  'd',  'u', 'c', 't', 'o', 'r',  //
             0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,                                 // 60 bpm
             0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08,                           // 3/4
             0x82, 0x20, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 120 bpm at 288
             0x00, 0xFF, 0x2F, 0x00}),
      Track({0x00, 0xFF, 0x03, 0x05, 'L',  'e', 'a', 'd', 0xE9,  // Latin-1 name
             0x00, 0x91, 0x3C, 0x64,                             // Do4 on, channel 2
             0x60, 0x91, 0x3E, 0x50,                             // Re4 on at 96
             0x60, 0x3C, 0x00,                                   // Do4 off at 192 (running status)
             0x81, 0x40, 0x81, 0x3E, 0x40,                       // Re4 off at 384
             0x00, 0xFF, 0x2F, 0x00}),
  });
  // Compares the whole text, so a change to any line of the layout, its order or its empty lines
  // shows up here. The name byte 0xE9 comes out as the two UTF-8 bytes C3 A9.
  EXPECT_EQ(Convert(file, NoteNameStyle::Italian, "golden.mid"),
            "notarex-mus 1\n"
            "source: \"golden.mid\"\n"
            "format: 1\n"
            "division: 96 ticks per quarter note\n"
            "tracks: 2\n"
            "note-names: Italian (Do Do# Re Re# Mi Fa Fa# Sol Sol# La La# Si), scientific "
            "octaves, MIDI note 60 = Do4\n"
            "positions: bar:beat:tick\n"
            "note-columns: start start-seconds channel note duration-ticks duration-seconds "
            "velocity\n"
            "tempo: 0 1:1:0 0.000 1000000 60.000\n"
            "tempo: 288 2:1:0 3.000 500000 120.000\n"
            "time-signature: 0 1:1:0 3/4\n"
            "\n"
            "track: 1\n"
            "name: \"Conductor\"\n"
            "notes: 0\n"
            "end: 288 2:1:0 3.000\n"
            "\n"
            "track: 2\n"
            "name: \"Lead\xC3\xA9\"\n"
            "notes: 2\n"
            "note: 1:1:0 0.000 2 Do4 192 2.000 100\n"
            "note: 1:2:0 1.000 2 Re4 288 2.500 80\n"
            "end: 384 2:2:0 3.500\n");
}

TEST(MusWriter, PairsRepeatedNotesFirstInFirstOut) {
  // Two overlapping C4 on channel 1: on at 0 and 10, off at 20 and 40.
  const ByteVector file = Concat({Header(0, 1, 96), Track({0x00, 0x90, 60, 11, 0x0A, 60, 22,  //
                                                           0x0A, 0x80, 60, 0, 0x14, 60, 0})});
  // The end at 20 belongs to the note begun at 0, and the end at 40 to the one begun at 10, giving
  // 20 and 30 ticks. Pairing with the latest start would give 40 and 10. The velocities 11 and 22
  // show which start each line comes from.
  EXPECT_THAT(NoteLinesOf(Convert(file)),
              ::testing::ElementsAre("note: 1:1:0 0.000 1 C4 20 0.104 11",
                                     "note: 1:1:10 0.052 1 C4 30 0.156 22"));
}

TEST(MusWriter, KeepsKeysApartByChannelAndPitch) {
  // The same pitch on two channels, and two pitches on one channel.
  const ByteVector file =
      Concat({Header(0, 1, 96), Track({0x00, 0x90, 60, 1, 0x00, 0x91, 60, 2, 0x00, 0x90, 61, 3,
                                       0x05, 0x81, 60, 0, 0x05, 0x80, 61, 0, 0x05, 0x80, 60, 0})});
  // The ends come at 5 for channel 2, at 10 for C#4 and at 15 for C4 on channel 1. All three notes
  // start at tick 0 and keep the order of their events in the file; they are not sorted by channel
  // or pitch.
  EXPECT_THAT(NoteLinesOf(Convert(file)),
              ::testing::ElementsAre("note: 1:1:0 0.000 1 C4 15 0.078 1",
                                     "note: 1:1:0 0.000 2 C4 5 0.026 2",
                                     "note: 1:1:0 0.000 1 C#4 10 0.052 3"));
}

TEST(MusWriter, WritesNotesInTheOrderOfTheirStarts) {
  // A long note and a short one inside it: the short one ends first.
  const ByteVector file = Concat({Header(0, 1, 96), Track({0x00, 0x90, 48, 70, 0x10, 0x90, 72, 80,
                                                           0x10, 0x80, 72, 0, 0x40, 0x80, 48, 0})});
  // C5 ends at 32 and C3 at 96, so a writer that put out notes as they end would turn the two
  // lines round. The 0.084 is the rounded end less the rounded start, 0.167 - 0.083; rounding 16
  // ticks by themselves would give 0.083. Start and duration so add up to the written end.
  EXPECT_THAT(NoteLinesOf(Convert(file)),
              ::testing::ElementsAre("note: 1:1:0 0.000 1 C3 96 0.500 70",
                                     "note: 1:1:16 0.083 1 C5 16 0.084 80"));
}

TEST(MusWriter, EndsSoundingNotesWithTheTrackAndIgnoresStrayNoteOffs) {
  const ByteVector file = Concat(
      {Header(0, 1, 96), Track({0x00, 0x80, 50, 0,  // off, nothing on
                                0x00, 0x90, 62, 90, 0x60, 0xFF, 0x2F, 0x00, 0x00, 0x80, 62, 0})});
  const std::string mus = Convert(file);
  // The end for pitch 50 finds nothing sounding and leaves no line. D4 gets no end of its own
  // before the track's end event at tick 96, so it lasts until there.
  EXPECT_THAT(NoteLinesOf(mus), ::testing::ElementsAre("note: 1:1:0 0.000 1 D4 96 0.500 90"));
  // The count stands before the notes, so it has to be known before the first note line is
  // written, and the stray end must not be counted.
  EXPECT_THAT(mus, HasSubstr("notes: 1\nnote:"));
  EXPECT_THAT(mus, HasSubstr("end: 96 1:2:0 0.500\n"));
}

TEST(MusWriter, PairsNotesAroundOneThatNeverEnds) {
  // C4 twice, one end: the first C4 ends at 20, the second lasts to the end of the
  // track at 100; a D4 after it is written as soon as it ends.
  const ByteVector file =
      Concat({Header(0, 1, 96), Track({0x00, 0x90, 60,   1,   0x0A, 60,   2,   //
                                       0x0A, 0x80, 60,   0,   0x0A, 0x90, 62,  //
                                       3,    0x0A, 0x80, 62,  0,               //
                                       0x3C, 0xFF, 0x2F, 0x00})});
  // The track ends at 40 + 0x3C = 100, so the second C4 lasts 100 - 10 = 90 ticks. Its line comes
  // before that of D4 although it ends later. The duration is again a difference of rounded times,
  // 0.521 - 0.052 = 0.469.
  EXPECT_THAT(NoteLinesOf(Convert(file)),
              ::testing::ElementsAre("note: 1:1:0 0.000 1 C4 20 0.104 1",
                                     "note: 1:1:10 0.052 1 C4 90 0.469 2",
                                     "note: 1:1:30 0.156 1 D4 10 0.052 3"));
}

TEST(MusWriter, KeepsTheSamePairingAcrossTracks) {
  // Each track pairs its own notes: a note left sounding in track 1 is not ended by
  // the end event of track 2.
  const ByteVector file =
      Concat({Header(1, 2, 96), Track({0x00, 0x90, 60, 1, 0x60, 0x90, 60, 2, 0x00, 0x80, 60, 0}),
              Track({0x30, 0x80, 60, 0, 0x00, 0x90, 60, 4, 0x30, 0x80, 60, 0})});
  // In track 1 the end at 96 closes the C4 begun at 0. The one begun at 96 stays open and ends
  // with its track at the same tick, so it is written with a duration of 0. In track 2 the end at
  // 48 comes before any start and is dropped. The order of starts holds inside a track only:
  // 1:1:48 follows 1:2:0.
  EXPECT_THAT(NoteLinesOf(Convert(file)),
              ::testing::ElementsAre("note: 1:1:0 0.000 1 C4 96 0.500 1",
                                     "note: 1:2:0 0.500 1 C4 0 0.000 2",
                                     "note: 1:1:48 0.250 1 C4 48 0.250 4"));
}

// The same 96 ticks last 1.000 s in track 1, which sets 1000000 us per quarter note, and 0.500 s
// in track 2, which sets no tempo and so has the default.
TEST(MusWriter, GivesEveryFormatTwoTrackItsOwnTempoMap) {
  const ByteVector file = Concat({
      Header(2, 2, 96),
      Track({0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x00, 0x90, 60, 1, 0x60, 0x80, 60, 0}),
      Track({0x00, 0x90, 60, 1, 0x60, 0x80, 60, 0}),
  });
  const std::string mus = Convert(file);
  EXPECT_THAT(mus, HasSubstr("format: 2\n"));
  // In format 2 this line stands for the shared map, and the tempo and time-signature lines move
  // into the tracks, between notes: and the first note.
  EXPECT_THAT(mus, HasSubstr("tempo-map: per track\n"));
  EXPECT_THAT(mus, HasSubstr("track: 1\nname: \"\"\nnotes: 1\ntempo: 0 1:1:0 0.000 1000000 60.000\n"
                             "time-signature: 0 1:1:0 4/4\nnote: 1:1:0 0.000 1 C4 96 1.000 1\n"));
  // The default 4/4 and 120 bpm are written out although the track holds neither event; the tempo
  // of track 1 must not carry over.
  EXPECT_THAT(mus, HasSubstr("track: 2\nname: \"\"\nnotes: 1\ntempo: 0 1:1:0 0.000 500000 120.000\n"
                             "time-signature: 0 1:1:0 4/4\nnote: 1:1:0 0.000 1 C4 96 0.500 1\n"));
}

// 25 frames of 40 ticks are 1000 ticks a second, so one tick is one millisecond. 0x81 0x55 = 128 +
// 85 = 213 ticks are 0.213 s, or 5 whole frames and 13 ticks, written 5:13. Frames and ticks count
// from 0, unlike bars and beats.
TEST(MusWriter, WritesSmptePositionsAsFrameAndTick) {
  const ByteVector file = Concat({Header(0, 1, testing::SmpteDivision(25, 40)),
                                  Track({0x00, 0x90, 69, 1, 0x81, 0x55, 0x80, 69, 0})});
  const std::string mus = Convert(file, NoteNameStyle::German);
  EXPECT_THAT(mus, HasSubstr("division: SMPTE 25 frames per second, 40 ticks per frame\n"));
  EXPECT_THAT(mus, HasSubstr("positions: frame:tick\n"));
  EXPECT_THAT(NoteLinesOf(mus), ::testing::ElementsAre("note: 0:0 0.000 1 A4 213 0.213 1"));
  EXPECT_THAT(mus, HasSubstr("end: 213 5:13 0.213\n"));
}

// "B4" is MIDI note 70 in German but 71 in English, so a mix-up of the styles would still give
// names that look right. The blanks in the patterns make the name match as a whole column.
TEST(MusWriter, NamesTheNotesInTheChosenStyle) {
  const ByteVector file =
      Concat({Header(0, 1, 96),
              Track({0x00, 0x90, 70, 1, 0x00, 0x90, 71, 1, 0x01, 0x80, 70, 0, 0x00, 0x80, 71, 0})});
  EXPECT_THAT(NoteLinesOf(Convert(file, NoteNameStyle::German)),
              ::testing::ElementsAre(HasSubstr(" B4 "), HasSubstr(" H4 ")));
  EXPECT_THAT(NoteLinesOf(Convert(file, NoteNameStyle::Italian)),
              ::testing::ElementsAre(HasSubstr(" La#4 "), HasSubstr(" Si4 ")));
  EXPECT_THAT(NoteLinesOf(Convert(file, NoteNameStyle::English)),
              ::testing::ElementsAre(HasSubstr(" A#4 "), HasSubstr(" B4 ")));
}

TEST(MusWriter, WritesEveryNoteUnderOneThatLastsToTheEnd) {
  // The shape of a long file whose first note sounds to its end: C2 from tick 0 with no
  // end, then short notes, a repeated key overlapping itself, and a stray end.
  const ByteVector file =
      Concat({Header(0, 1, 96), Track({0x00, 0x90, 36,   50,                   // C2, never ends
                                       0x00, 60,   1,    0x0A, 0x80, 60,   0,  //
                                       0x00, 0x90, 62,   2,    0x00, 62,   3,  // D4 twice
                                       0x05, 0x80, 62,   0,    0x05, 62,   0,  //
                                       0x00, 62,   0,                          // stray
                                       0x81, 0x00, 0x90, 64,   4,              // E4
                                       0x10, 64,   0,    0x00, 0xFF, 0x2F, 0x00})});
  // D4 starts twice at 10 and ends at 15 and 20, first in, first out, so it lasts 5 and 10 ticks.
  // E4 starts at 20 + 128 = 148, which is 52 ticks into beat 2, and is ended by a note-on of
  // velocity 0 at 164. C2 lasts to that tick, the end of the track, yet its line has to come
  // first.
  EXPECT_THAT(NoteLinesOf(Convert(file)),
              ::testing::ElementsAre(
                  "note: 1:1:0 0.000 1 C2 164 0.854 50", "note: 1:1:0 0.000 1 C4 10 0.052 1",
                  "note: 1:1:10 0.052 1 D4 5 0.026 2", "note: 1:1:10 0.052 1 D4 10 0.052 3",
                  "note: 1:2:52 0.771 1 E4 16 0.083 4"));
}

TEST(MusWriter, PairsManyTracksOfManyKeysAlike) {
  // Sixteen equal tracks, each sounding all 2048 keys at once and ending key k at tick
  // k + 1: enough pairing that the later tracks are paired anew when they are written.
  testing::ByteVector body;
  for (int channel = 0; channel < 16; ++channel) {
    testing::Append(body, {0x00, 0x90 | channel});
    for (int pitch = 0; pitch < 128; ++pitch) {
      // The velocity runs from 1 to 127 and never is 0, as a note-on of velocity 0 would count as
      // an end. Pitch 127 wraps back to 1 + 127 % 127 = 1. The closing 0x00 is the delta time of
      // the next pitch, which goes on under the running status.
      testing::Append(body, {pitch, 1 + pitch % 127, 0x00});
    }
    // What is appended next starts with a delta time of its own. Left in, this 0x00 would be the
    // delta time and the next one would be taken for a data byte.
    body.pop_back();  // the last delta time is the next channel's
  }
  for (int channel = 0; channel < 16; ++channel) {
    for (int pitch = 0; pitch < 128; ++pitch) {
      // The ends are one tick apart in the order of the starts, so the key of channel c and pitch
      // p ends at c * 128 + p + 1, the last of them at 2048.
      testing::Append(body, {0x01, 0x80 | channel, pitch, 0});
    }
  }
  std::vector<ByteVector> parts = {Header(1, 16, 96)};
  for (int t = 0; t < 16; ++t) {
    // The header above announces 16 tracks, which has to agree with the number of chunks added
    // here.
    parts.push_back(Chunk("MTrk", body));
  }
  ByteVector file;
  for (const ByteVector& part : parts) {
    file.insert(file.end(), part.begin(), part.end());
  }
  const std::vector<std::string> lines = NoteLinesOf(Convert(file));
  // Has to stop the test when lines are missing, because the indexes and iterators below reach up
  // to 16 * 2048.
  ASSERT_EQ(lines.size(), 16U * 2048U);
  EXPECT_EQ(lines[0], "note: 1:1:0 0.000 1 C-1 1 0.005 1");
  // The last key lasts 2048 ticks: 2048 / 96 * 0.5 = 10.667 s.
  EXPECT_EQ(lines[2047], "note: 1:1:0 0.000 16 G9 2048 10.667 1");
  for (std::size_t t = 1; t < 16; ++t) {
    // The tracks hold the same bytes, so their lines must be the same too, whether a track was
    // paired once or anew. The first one that differs ends the test.
    ASSERT_TRUE(std::equal(lines.begin(), lines.begin() + 2048, lines.begin() + t * 2048))
        << "track " << t + 1;
  }
}

TEST(MusWriter, WritesTheTimeSignatureAsTheFileHoldsIt) {
  // Numerator 0 at tick 0 (a bar of one beat for the positions), then 3/2^64 at 96,
  // whose beat is 1 tick (division * 4 / 2^64 rounded down, at least 1).
  const ByteVector file =
      Concat({Header(0, 1, 96), Track({0x00, 0xFF, 0x58, 0x04, 0,    2,    24, 8,  //
                                       0x60, 0xFF, 0x58, 0x04, 3,    64,   24, 8,  //
                                       0x00, 0x90, 60,   1,    0x03, 0x80, 60, 0})});
  const std::string mus = Convert(file);
  // The denominator is 2^64, one more than the largest 64-bit number, so its digits cannot come
  // from an ordinary 64-bit shift.
  EXPECT_THAT(mus, HasSubstr("time-signature: 0 1:1:0 0/4\n"
                             "time-signature: 96 2:1:0 3/18446744073709551616\n"));
  EXPECT_THAT(NoteLinesOf(mus), ::testing::ElementsAre("note: 2:1:0 0.500 1 C4 3 0.016 1"));
  // From 96 on a bar is three beats of one tick, so tick 99 is the first of bar 3.
  EXPECT_THAT(mus, HasSubstr("end: 99 3:1:0 0.516\n"));
}

TEST(MusWriter, RoundsHalfMillisecondsAndHalfThousandthsOfABeatUp) {
  // Division 1 and 2500 us per quarter note: tick 1 is at 2.5 ms, written 0.003 (to
  // even would be 0.002). 12288 us is 4882.8125 bpm, written 4882.813 (not ...812).
  const ByteVector file =
      Concat({Header(0, 1, 1), Track({0x00, 0xFF, 0x51, 0x03, 0x00, 0x09, 0xC4,      // 2500 us
                                      0x00, 0x90, 60,   1,    0x01, 0x80, 60,   0,   //
                                      0x00, 0xFF, 0x51, 0x03, 0x00, 0x30, 0x00})});  // 12288 us
  const std::string mus = Convert(file);
  // At division 1 a tick is a whole beat, so tick 1 is 1:2:0. 60000000 / 2500 gives 24000.000
  // exactly; only the second tempo needs rounding.
  EXPECT_THAT(mus, HasSubstr("tempo: 0 1:1:0 0.000 2500 24000.000\n"
                             "tempo: 1 1:2:0 0.003 12288 4882.813\n"));
  EXPECT_THAT(NoteLinesOf(mus), ::testing::ElementsAre("note: 1:1:0 0.000 1 C4 1 0.003 1"));
}

TEST(MusWriter, WritesShiftJisTrackNamesAsUtf8) {
  // "ピアノ" in Shift-JIS, as Japanese MIDI files name their tracks.
  const ByteVector file = Concat(
      {Header(0, 1, 96), Track({0x00, 0xFF, 0x03, 0x06, 0x83, 0x73, 0x83, 0x41, 0x83, 0x6D})});
  // Three characters of two bytes each become three of three bytes. 0x83 cannot begin a UTF-8
  // sequence, so the name is not UTF-8 as it stands.
  EXPECT_THAT(Convert(file), HasSubstr("name: \"\xE3\x83\x94\xE3\x82\xA2\xE3\x83\x8E\"\n"));
}

TEST(MusWriter, WritesNothingForAFileWithABadTrack) {
  const ByteVector file = Concat(
      {Header(1, 2, 96), Track({0x00, 0x90, 60, 1}), Track({0x00, 0x90, 60, 1, 0x00, 0xF4})});
  const ReadResult read = ReadMidiFile(Bytes(file.data(), file.size()));
  // Reading succeeds although track 2 is broken: the bad event comes to light only when the file
  // is written.
  ASSERT_TRUE(read.ok);
  StringSink sink;
  const MusResult written = WriteMus(read.file, MusOptions{}, sink);
  EXPECT_FALSE(written.ok);
  // The offset counts from the start of the file: 14 bytes of header, 12 of track 1, 8 that open
  // track 2, a note-on of 4 and one delta time, so 0xF4 is byte 39.
  EXPECT_EQ(written.error, "track 2: unexpected status byte 0xF4 at offset 39");
  // Track 1 is sound, yet none of it may come out, so the tracks have to be gone through before
  // the first byte reaches the sink.
  EXPECT_EQ(sink.text, "");
}

// Refuses every write from the first on and gives a fixed reason, so the test needs no full disk.
class FailingSink final : public ByteSink {
 public:
  bool Write(std::string_view) override { return false; }
  std::string error() const override { return "No space left on device"; }
};

TEST(MusWriter, ReportsASinkThatFails) {
  const ByteVector file = Concat({Header(0, 1, 96), Track({0x00, 0x90, 60, 1})});
  const ReadResult read = ReadMidiFile(Bytes(file.data(), file.size()));
  FailingSink sink;
  const MusResult written = WriteMus(read.file, MusOptions{}, sink);
  EXPECT_FALSE(written.ok);
  // The reason is the sink's own error() behind the writer's words, so the user sees why the
  // output failed.
  EXPECT_EQ(written.error, "cannot write the output: No space left on device");
}

}  // namespace
}  // namespace notarex::midi
