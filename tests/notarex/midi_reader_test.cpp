/*
 * Feeds hand-built MIDI bytes to the reader and the .mus writer and checks what comes out: the
 * error, the warnings or the decoded events. Two tables hold the cases that differ only in their
 * bytes, one for input that must be refused, one for input that must convert with warnings; single
 * tests look closer at one result. ReadMidiFile splits the bytes into tracks, and TrackEventReader
 * then decodes the events of one track at a time. Expected offsets and ticks follow from the exact
 * bytes, so a changed sequence needs them counted again.
 */
#include "tools/notarex/midi/midi_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/notarex/midi_builder.h"
#include "tools/notarex/midi/byte_sink.h"
#include "tools/notarex/midi/mus_writer.h"
#include "tools/notarex/midi/track_event_reader.h"

namespace notarex::midi {
namespace {

using testing::Append;
using testing::ByteVector;
using testing::Chunk;
using testing::Concat;
using testing::Header;
using testing::Track;

// What the converter makes of a file: "" when it converts, else the error.
std::string ConversionError(const ByteVector& bytes) {
  const ReadResult read = ReadMidiFile(Bytes(bytes.data(), bytes.size()));
  if (!read.ok) {
    return read.error;
  }
  StringSink sink;
  // A file that reads well can still be refused while it is written, so the result is empty only
  // when both stages succeed.
  return WriteMus(read.file, MusOptions{}, sink).error;
}

// The channel events of every track as "track/tick/kind/channel/data1/data2".
std::vector<std::string> ChannelEvents(const MidiFile& file) {
  std::vector<std::string> out;
  for (std::size_t t = 0; t < file.tracks.size(); ++t) {
    TrackEventReader reader(file.tracks[t]);
    MidiEvent e;
    while (reader.Next(e)) {
      // The channel kinds come before SysEx in the enum, so this comparison leaves out SysEx and
      // the kinds after it.
      if (e.kind < EventKind::SysEx) {
        // Tracks count from 1, as in the reader's messages, and the tick is the sum of the delta
        // times so far. kNote gives "1/0/1/0/60/100" and "1/96/0/0/60/0": kind 1 is a note-on,
        // kind 0 a note-off.
        out.push_back(std::to_string(t + 1) + "/" + std::to_string(e.tick) + "/" +
                      std::to_string(static_cast<int>(e.kind)) + "/" + std::to_string(e.channel) +
                      "/" + std::to_string(e.data1) + "/" + std::to_string(e.data2));
      }
    }
    // Next returns false both at the end of a track and on an error, so only failed() tells a
    // short list from a complete one. EXPECT is used because ASSERT needs a function that returns
    // void.
    EXPECT_FALSE(reader.failed()) << reader.error();
  }
  return out;
}

// The bytes stay with the caller. Tests that go on to decode events hold them in a named vector;
// those that pass a temporary look only at counts, warnings or the division.
ReadResult Read(const ByteVector& bytes) {
  return ReadMidiFile(Bytes(bytes.data(), bytes.size()));
}

// Note 60 on at tick 0, off 0x60 = 96 ticks later, then the end of track: 12 bytes, or 20 with the
// chunk header. A file with one such track is therefore 34 bytes long and one with two is 54, the
// offsets that the tables expect.
const ByteVector kNote = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};

// `tracks` changes only the count in the header; a single track chunk is written whatever its
// value, so a larger number makes a file that claims more than it holds.
ByteVector OneTrackFile(const ByteVector& events, int tracks = 1) {
  return Concat({Header(1, tracks, 96), Chunk("MTrk", events)});
}

struct MalformedCase {
  // Also the suffix of the test's name, so it must be unique in its table and hold only letters,
  // digits and underscores.
  const char* name;
  ByteVector bytes;
  const char* message;  // the expected message (a part of it)
};

// A failing row says which case it is.
void PrintTo(const MalformedCase& row, std::ostream* os) {
  *os << row.name;
}

// Taking the literal as an array keeps its full length N, where a plain pointer would end at the
// first NUL. N - 1 drops only the terminator: "MThd\0\0\0\x06\0\x01" gives the 10 bytes that the
// ShortHeader row expects in its message.
template <std::size_t N>
ByteVector Raw(const char (&s)[N]) {
  return ByteVector(s, s + N - 1);  // every byte, the NULs included
}

class MalformedInput : public ::testing::TestWithParam<MalformedCase> {};

// The wording tells apart causes that look alike. In FileCutInsideAnEvent the track declares 12
// bytes but the file ends after 6, at 22 + 6 = 28, so the message says "truncated"; in
// EventCutByTrackLength the length is true and the event itself runs past the track.
TEST_P(MalformedInput, IsRefusedWithAMessageThatSaysWhy) {
  const MalformedCase& c = GetParam();
  const std::string error = ConversionError(c.bytes);
  // A file that converts gives an empty error, in which no expected message is found, so a row
  // also fails when its input is wrongly accepted.
  EXPECT_NE(error.find(c.message), std::string::npos) << "got: \"" << error << "\"";
}

// Offsets: the header chunk is 14 bytes, so the first track's events begin at 22.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedInput,
    ::testing::Values(
        MalformedCase{"EmptyFile", {}, "empty file"},
        MalformedCase{"TextFile", Raw("Hello, this is a text file.\n"),
                      "not a MIDI file (no \"MThd\" header)"},
        MalformedCase{"TagOnly", Raw("MTh"), "truncated header"},
        MalformedCase{"ShortHeader", Raw("MThd\0\0\0\x06\0\x01"), "truncated header (10 bytes)"},
        MalformedCase{"HeaderLengthBelowSix", Concat({Header(1, 1, 96, 4), Track({0})}),
                      "header length 4 is less than 6"},
        MalformedCase{"UnknownFormat", Concat({Header(3, 1, 96), Chunk("MTrk", kNote)}),
                      "unknown format 3"},
        MalformedCase{"NoTracksDeclared", Concat({Header(1, 0, 96), Chunk("MTrk", kNote)}),
                      "the header declares no tracks"},
        MalformedCase{"DivisionZero", Concat({Header(1, 1, 0), Chunk("MTrk", kNote)}),
                      "division is 0"},
        MalformedCase{"SmpteUnknownRate",
                      Concat({Header(1, 1, testing::SmpteDivision(23, 40)), Chunk("MTrk", kNote)}),
                      "unknown SMPTE frame rate 23"},
        MalformedCase{"SmpteNoTicks",
                      Concat({Header(1, 1, testing::SmpteDivision(25, 0)), Chunk("MTrk", kNote)}),
                      "SMPTE division with 0 ticks per frame"},
        MalformedCase{"HeaderAlone", Header(1, 1, 96), "no track chunk in the file"},
        MalformedCase{"AbsurdTrackCountNoTracks", Header(1, 65535, 96),
                      "no track chunk in the file"},
        MalformedCase{"CutInsideChunkHeader", Concat({Header(1, 1, 96), Raw("MTr")}),
                      "truncated: the file ends inside a chunk header at offset 14"},
        MalformedCase{"StrayBytesForAChunk",
                      Concat({Header(1, 1, 96), ByteVector{1, 2, 3, 4, 0, 0, 0, 0}}),
                      "stray bytes at offset 14 where a chunk should begin"},
        MalformedCase{"FiveByteDeltaTime",
                      OneTrackFile({0x81, 0x81, 0x81, 0x81, 0x00, 0x90, 60, 100}),
                      "track 1: a delta time longer than 4 bytes at offset 22"},
        MalformedCase{
            "FileCutInsideAnEvent",
            Concat({Header(1, 1, 96), Chunk("MTrk", {0x00, 0x90, 60, 100, 0x60, 0x80}, 12)}),
            "track 1: truncated: the file ends inside an event at offset 28"},
        MalformedCase{"FileCutInsideADeltaTime",
                      Concat({Header(1, 1, 96), Chunk("MTrk", {0x00, 0x90, 60, 100, 0x81}, 12)}),
                      "truncated: the file ends inside a delta time"},
        MalformedCase{"MetaLengthPastTrackEnd", OneTrackFile({0x00, 0xFF, 0x03, 0x10, 'a'}),
                      "a meta event runs past the end of its track"},
        MalformedCase{"SysExLengthPastTrackEnd", OneTrackFile({0x00, 0xF0, 0x05, 0x43, 0xF7}),
                      "a SysEx event runs past the end of its track"},
        MalformedCase{"FiveByteMetaLength",
                      OneTrackFile({0x00, 0xFF, 0x01, 0x81, 0x81, 0x81, 0x81, 0x01}),
                      "a meta event length longer than 4 bytes"},
        MalformedCase{"DataByteWithoutStatus", OneTrackFile({0x00, 0x40, 0x40}),
                      "data byte 0x40 without a running status at offset 23"},
        MalformedCase{"SystemRealTimeByte", OneTrackFile({0x00, 0xF8}),
                      "unexpected status byte 0xF8 at offset 23"},
        MalformedCase{"EventCutByTrackLength", OneTrackFile({0x00, 0x90, 60}),
                      "an event runs past the end of its track"},
        MalformedCase{"RiffOfAnotherKind", Raw("RIFF\4\0\0\0WAVE"),
                      "RIFF file of another kind than RMID"},
        MalformedCase{"RiffWithoutData", Raw("RIFF\x0c\0\0\0RMIDLIST\0\0\0\0"),
                      "RIFF MIDI file without a \"data\" chunk"},
        MalformedCase{"ShortRiff", Raw("RIFF\1\0"), "truncated RIFF header"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// Defects that the converter reads through, with the warnings it gives for them.
struct ToleratedCase {
  const char* name;
  ByteVector bytes;
  // Empty when the track holds no channel event before its end-of-track event.
  std::vector<std::string> events;    // ChannelEvents of the file
  // Compared whole, unlike the error messages: an extra, missing or reordered warning fails the
  // row.
  std::vector<std::string> warnings;  // of the reader and the writer, in this order
};

// A failing row says which case it is.
void PrintTo(const ToleratedCase& row, std::ostream* os) {
  *os << row.name;
}

class ToleratedInput : public ::testing::TestWithParam<ToleratedCase> {};

// In VelocityAbove127 the track starts at 22 with the delta time, status and note, so the velocity
// 0xCC is at 25, is read as 127 and is the first one reported. 0xFF is the second, hence "2 data
// bytes". The count runs over the whole file: OneWarningForAllTracks adds one byte from track 1 to
// three from track 2.
TEST_P(ToleratedInput, IsConvertedWithWarnings) {
  const ToleratedCase& c = GetParam();
  const ReadResult read = Read(c.bytes);
  // Fatal, because the events and the writer below need a file that was read.
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(ChannelEvents(read.file), c.events);
  StringSink sink;
  const MusResult written = WriteMus(read.file, MusOptions{}, sink);
  ASSERT_TRUE(written.ok) << written.error;
  std::vector<std::string> warnings = read.file.warnings;
  warnings.insert(warnings.end(), written.warnings.begin(), written.warnings.end());
  EXPECT_EQ(warnings, c.warnings);
}

// Offsets: the header chunk is 14 bytes, so the first track's events begin at 22.
INSTANTIATE_TEST_SUITE_P(
    Table, ToleratedInput,
    ::testing::Values(
        // Note-on velocities 0xCC and 0xFF, as written by a tablature editor.
        ToleratedCase{"VelocityAbove127",
                      OneTrackFile({0x00, 0x90, 0x34, 0xCC, 0x60, 0x80, 0x34, 0x40,  //
                                    0x00, 0x91, 0x28, 0xFF, 0x60, 0x28, 0x00}),
                      {"1/0/1/0/52/127", "1/96/0/0/52/64", "1/96/1/1/40/127", "1/192/1/1/40/0"},
                      {"2 data bytes above 127 read as 127 (the first at offset 25)"}},
        ToleratedCase{"StatusByteWhereTheNoteBelongs",
                      OneTrackFile({0x00, 0x90, 0x90, 0x40}),
                      {"1/0/1/0/127/64"},
                      {"1 data byte above 127 read as 127 (the first at offset 24)"}},
        ToleratedCase{"OneWarningForAllTracks",
                      Concat({Header(1, 2, 96), Track({0x00, 0xB0, 0x07, 0x80}),
                              Track({0x00, 0xC0, 0xF0, 0x00, 0xE0, 0x81, 0x82})}),
                      {"1/0/3/0/7/127", "2/0/4/0/127/0", "2/0/6/0/127/127"},
                      {"4 data bytes above 127 read as 127 (the first at offset 25)"}},
        ToleratedCase{"EventsAfterTheEndOfTrack",
                      OneTrackFile({0x00, 0xFF, 0x2F, 0x00, 0x00, 0x90, 60, 100}),
                      {},
                      {"track 1: 4 bytes after the end-of-track event not read"}},
        ToleratedCase{"MoreTrackChunksThanDeclared",
                      Concat({Header(1, 1, 96), Chunk("MTrk", kNote), Chunk("XTRA", {1}),
                              Chunk("MTrk", kNote), Chunk("MTrk", kNote)}),
                      {"1/0/1/0/60/100", "1/96/0/0/60/0"},
                      {"the file holds 2 more track chunks than the header declares; they are "
                       "not converted"}},
        ToleratedCase{"BytesAfterTheLastChunk",
                      Concat({Header(0, 1, 96), Chunk("MTrk", kNote), ByteVector{0, 0, 0x1A}}),
                      {"1/0/1/0/60/100", "1/96/0/0/60/0"},
                      {"3 bytes after the last chunk (from offset 34) not read"}},
        // A file cut short after its last whole track, 7 of the next chunk header's 8
        // bytes still there.
        ToleratedCase{"CutInsideAChunkHeaderAfterTheLastWholeTrack",
                      Concat({Header(1, 3, 96), Chunk("MTrk", kNote), Chunk("MTrk", kNote),
                              Raw("MTrk\0\0\0")}),
                      {"1/0/1/0/60/100", "1/96/0/0/60/0", "2/0/1/0/60/100", "2/96/0/0/60/0"},
                      {"the header declares 3 tracks, the file holds 2",
                       "the file ends inside a chunk header: 7 bytes (from offset 54) not read"}},
        ToleratedCase{"CutAfterTheFirstByteOfAChunkHeader",
                      Concat({Header(1, 2, 96), Chunk("MTrk", kNote), Raw("M")}),
                      {"1/0/1/0/60/100", "1/96/0/0/60/0"},
                      {"the header declares 2 tracks, the file holds 1",
                       "the file ends inside a chunk header: 1 byte (from offset 34) not read"}}),
    [](const ::testing::TestParamInfo<ToleratedCase>& info) { return info.param.name; });

// If the text event cleared the status, the data byte 62 after it would be refused like the
// DataByteWithoutStatus row. Delta times of 0x10 put the later notes at ticks 16 and 32.
TEST(MidiReader, KeepsRunningStatusAcrossMetaAndSysExEvents) {
  // Running status 0x90 set by the first note goes on after a text event and a SysEx.
  const ByteVector file = OneTrackFile({0x00, 0x90, 60,   100,            //
                                        0x00, 0xFF, 0x01, 0x01, 'x',      // text
                                        0x10, 62,   90,                   // running status
                                        0x00, 0xF0, 0x02, 0x7E, 0xF7,     // SysEx
                                        0x10, 60,   0,    0x00, 62,   0,  // running status
                                        0x00, 0xFF, 0x2F, 0x00});
  const ReadResult read = Read(file);
  ASSERT_TRUE(read.ok) << read.error;
  // Note-ons with velocity 0 keep kind 1 here; the reader does not turn them into note-offs.
  EXPECT_EQ(ChannelEvents(read.file), (std::vector<std::string>{"1/0/1/0/60/100", "1/16/1/0/62/90",
                                                                "1/32/1/0/60/0", "1/32/1/0/62/0"}));
}

// A track may simply end with its chunk, but an end-of-track event closes it even when more bytes
// follow.
TEST(MidiReader, AcceptsAMissingEndOfTrackAndStopsAtOne) {
  const ByteVector missing = OneTrackFile({0x00, 0x91, 64, 80, 0x30, 0x81, 64, 0});
  ASSERT_EQ(ChannelEvents(Read(missing).file),
            (std::vector<std::string>{"1/0/1/1/64/80", "1/48/0/1/64/0"}));
  // Bytes after the end-of-track event are not events.
  const ByteVector after = OneTrackFile({0x00, 0xFF, 0x2F, 0x00, 0x00, 0x90, 60, 100, 0xF4});
  const ReadResult read = Read(after);
  EXPECT_TRUE(ChannelEvents(read.file).empty());
  // The ignored bytes must not become an error; the EventsAfterTheEndOfTrack row checks the
  // warning they cause.
  EXPECT_EQ(ConversionError(after), "");
}

TEST(MidiReader, AcceptsLongHeadersSkipsUnknownChunksAndReadsFormatTwo) {
  // A header length of 10 adds four zero bytes that must be skipped to find the next chunk. "XFIH"
  // has an odd length and no pad byte after it: SMF chunks follow each other directly, unlike
  // those of RIFF.
  const ByteVector file =
      Concat({Header(2, 2, 96, 10), Chunk("XFIH", {1, 2, 3}),
              Track({0x00, 0x90, 60, 1, 0x01, 0x80, 60, 0}), Track({0x05, 0x9F, 61, 2})});
  const ReadResult read = Read(file);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.file.format, 2);
  EXPECT_TRUE(read.file.warnings.empty());
  // Each track counts its ticks from 0, so the note in track 2 is at 5, not 6. The low half of
  // 0x9F is channel 15.
  EXPECT_EQ(ChannelEvents(read.file),
            (std::vector<std::string>{"1/0/1/0/60/1", "1/1/0/0/60/0", "2/5/1/15/61/2"}));
}

// The declared length is close to the 32-bit limit: 22 + 0xFFFFFFF0 wraps round to 6 in 32 bits,
// which would pass a bounds check made with such a sum.
TEST(MidiReader, ClampsATrackLengthPastTheFileEndAndWarns) {
  const ByteVector file = Concat(
      {Header(1, 1, 96), Chunk("MTrk", {0x00, 0x90, 60, 100, 0x10, 0x80, 60, 0}, 0xFFFFFFF0)});
  const ReadResult read = Read(file);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_TRUE(read.file.tracks[0].clampedToFileEnd);
  EXPECT_EQ(read.file.tracks[0].data.size(), 8U);
  ASSERT_EQ(read.file.warnings.size(), 1U);
  EXPECT_EQ(read.file.warnings[0], "track 1 declares 4294967280 bytes, but the file ends after 8");
  EXPECT_EQ(ChannelEvents(read.file).size(), 2U);
  // The cut falls between two events, so what remains is a whole track and converts; a cut inside
  // an event is an error.
  EXPECT_EQ(ConversionError(file), "");
}

// 65535 is the largest count the 16-bit field can hold. Too few tracks are a warning as long as
// one is there; with none, the file is refused.
TEST(MidiReader, ReadsTheTracksPresentWhenTheHeaderClaimsMore) {
  const ReadResult read = Read(OneTrackFile(kNote, 65535));
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.file.tracks.size(), 1U);
  ASSERT_EQ(read.file.warnings.size(), 1U);
  EXPECT_EQ(read.file.warnings[0], "the header declares 65535 tracks, the file holds 1");
}

TEST(MidiReader, ReadsOnlyTheDeclaredNumberOfTracks) {
  const ReadResult read =
      Read(Concat({Header(1, 1, 96), Chunk("MTrk", kNote), Chunk("MTrk", kNote)}));
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.file.tracks.size(), 1U);
}

TEST(MidiReader, ReadsTheSmfInsideARiffRmidFile) {
  // An odd-sized SMF, so that the pad byte rules apply after it as well as before.
  const ByteVector smf = OneTrackFile({0x00, 0x90, 60, 100, 0x10, 0x80, 60, 0, 0x00, 0xFF, 0x01,
                                       0x01, 'z', 0x00, 0xFF, 0x2F, 0x00});
  // Rmid adds a pad byte after the SMF only when its size is odd. An edit that made the size even
  // would drop that case unnoticed without this check.
  ASSERT_EQ(smf.size() % 2, 1U);
  // The wrapper puts 32 bytes before the SMF: 12 for "RIFF", its size and "RMID", 12 for the
  // padded LIST chunk and 8 for the "data" header. The track's events thus move from offset 22 to
  // 54.
  const ByteVector riff = testing::Rmid(smf);
  const ReadResult bare = Read(smf);
  const ReadResult wrapped = Read(riff);
  ASSERT_TRUE(wrapped.ok) << wrapped.error;
  EXPECT_EQ(ChannelEvents(wrapped.file), ChannelEvents(bare.file));
  // Offsets in messages count from the start of the RIFF file.
  EXPECT_EQ(wrapped.file.tracks[0].fileOffset, 22U + 32U);
}

TEST(MidiReader, ReadsSmpteDivisions) {
  // The division's high byte is the negated frame rate: 256 - 29 = 227 = 0xE3, so the word is
  // 0xE350. Its set top bit marks it as SMPTE.
  const ReadResult read =
      Read(Concat({Header(0, 1, testing::SmpteDivision(29, 80)), Chunk("MTrk", kNote)}));
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_TRUE(read.file.division.smpte);
  EXPECT_EQ(read.file.division.framesPerSecond, 29);
  EXPECT_EQ(read.file.division.ticksPerFrame, 80);
}

TEST(TrackEventReader, ReadsFourByteDeltaTimesAndAddsThemUp) {
  // FF FF FF 7F carries 28 bits, all set, the largest delta time that four bytes can hold; 81 00
  // is 1 * 128 + 0 = 128.
  const ByteVector file = OneTrackFile({0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 1,  //
                                        0x81, 0x00, 0x80, 60, 0});
  const ReadResult read = Read(file);
  ASSERT_TRUE(read.ok);
  TrackEventReader reader(read.file.tracks[0]);
  MidiEvent e;
  ASSERT_TRUE(reader.Next(e));
  EXPECT_EQ(e.tick, 0x0FFFFFFFU);
  ASSERT_TRUE(reader.Next(e));
  EXPECT_EQ(e.tick, 0x0FFFFFFFU + 128U);
  // The track has no end-of-track event, so reading stops at the end of its data, which is neither
  // a failure nor a seen end of track.
  EXPECT_FALSE(reader.Next(e));
  EXPECT_FALSE(reader.failed());
  EXPECT_FALSE(reader.sawEndOfTrack());
}

TEST(TrackEventReader, TellsNoteStartsFromNoteEnds) {
  MidiEvent on;
  on.kind = EventKind::NoteOn;
  on.data2 = 1;
  // Differs from `on` only in its velocity: 1 is the lowest that starts a note, and 0 makes the
  // same note-on an end. A note-off is an end whatever its velocity, such as 64 below.
  MidiEvent silent = on;
  silent.data2 = 0;
  MidiEvent off;
  off.kind = EventKind::NoteOff;
  off.data2 = 64;
  EXPECT_TRUE(IsNoteStart(on));
  EXPECT_FALSE(IsNoteEnd(on));
  EXPECT_TRUE(IsNoteEnd(silent));
  EXPECT_FALSE(IsNoteStart(silent));
  EXPECT_TRUE(IsNoteEnd(off));
}

}  // namespace
}  // namespace notarex::midi
