/*
 * Reads each track three times, with a fresh TrackEventReader each time, and compares the results.
 * Plain calls of Next set the standard: the list of notes, the number of note starts and the state
 * the reader ends in. NextNote must then give the same notes, and SkipCommonEvents taking turns
 * with Next the same number of starts, both with the same ending. The comparison runs over small
 * crafted tracks, several of them broken on purpose, and over the MIDI files in the test data.
 */
#include "tools/notarex/midi/track_event_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/notarex/midi_builder.h"
#include "tools/notarex/midi/midi_reader.h"
#include "tools/notarex/program/file_bytes.h"

// The passes that need only part of the events read them faster (SkipCommonEvents for
// the first pass, NextNote for the notes): each must see what Next sees, and leave the
// reader where Next leaves it, whatever the track holds.

namespace notarex::midi {
namespace {

using program::FileBytes;
using program::ReadFileBytes;
using testing::ByteVector;

// The parts of a note that are compared, copied out because the next read writes over the
// MidiEvent.
struct NoteEvent {
  std::uint64_t tick;
  EventKind kind;
  std::uint8_t channel, data1, data2;
  bool operator==(const NoteEvent&) const = default;
};

void PrintTo(const NoteEvent& e, std::ostream* os) {
  *os << e.tick << "/" << static_cast<int>(e.kind) << "/" << int{e.channel} << "/" << int{e.data1}
      << "/" << int{e.data2};
}

// What a whole reading ends with.
struct Ending {
  std::uint64_t tick;
  bool failed;
  std::string error;
  bool sawEndOfTrack;
  std::uint64_t clamped;
  std::size_t firstClamped;
  std::size_t bytesAfterEnd;
  bool operator==(const Ending&) const = default;
};

void PrintTo(const Ending& e, std::ostream* os) {
  *os << "tick " << e.tick << ", error '" << e.error << "', end " << e.sawEndOfTrack << ", clamped "
      << e.clamped << "@" << e.firstClamped << ", after " << e.bytesAfterEnd;
}

// Meaningful once the reader has returned false. The values must follow the order of Ending's
// fields, since several are plain numbers that could change places without a compile error.
Ending EndingOf(const TrackEventReader& r) {
  return {r.tick(),          r.failed(),           r.error(),
          r.sawEndOfTrack(), r.clampedDataBytes(), r.firstClampedOffset(),
          r.bytesAfterEnd()};
}

NoteEvent AsNote(const MidiEvent& e) {
  return {e.tick, e.kind, e.channel, e.data1, e.data2};
}

bool IsNote(const MidiEvent& e) {
  return e.kind == EventKind::NoteOn || e.kind == EventKind::NoteOff;
}

void ExpectQuickReadingsAgree(const TrackChunk& track, const std::string& what) {
  SCOPED_TRACE(what);
  // Every event, one by one.
  std::vector<NoteEvent> notes;
  // Counted apart from the notes, because SkipCommonEvents reports what it passed over only as a
  // number.
  std::uint64_t noteStarts = 0;
  TrackEventReader plain(track);
  MidiEvent e;
  while (plain.Next(e)) {
    if (IsNote(e)) {
      notes.push_back(AsNote(e));
    }
    noteStarts += IsNoteStart(e) ? 1 : 0;
  }

  // Note by note.
  std::vector<NoteEvent> quickNotes;
  TrackEventReader byNote(track);
  while (byNote.NextNote(e)) {
    // In this helper a failed ASSERT returns to the caller only, so the test goes on with its next
    // track.
    ASSERT_TRUE(IsNote(e));
    quickNotes.push_back(AsNote(e));
  }
  EXPECT_EQ(quickNotes, notes);
  EXPECT_EQ(EndingOf(byNote), EndingOf(plain));

  // Skipping the common events, reading the others one by one.
  std::uint64_t quickStarts = 0;
  TrackEventReader skipping(track);
  for (;;) {
    // The count covers the note starts skipped. Next then takes the event the skipping stopped at,
    // which may be a note start itself and is added below. Next also ends the loop, by returning
    // false at the end of the track or on an error.
    quickStarts += skipping.SkipCommonEvents();
    if (!skipping.Next(e)) {
      break;
    }
    quickStarts += IsNoteStart(e) ? 1 : 0;
  }
  EXPECT_EQ(quickStarts, noteStarts);
  EXPECT_EQ(EndingOf(skipping), EndingOf(plain));
}

ByteVector Body(std::initializer_list<int> bytes) {
  ByteVector body;
  testing::Append(body, bytes);
  return body;
}

// The row of long delta times holds two: 0x81 0x00 is 1 * 128 + 0 = 128 ticks, and 0xFF 0xFF 0xFF
// 0x7F is 2^28 - 1, the largest that four bytes can hold. The second note there relies on running
// status.
TEST(TrackEventReaderQuickPasses, AgreeWithNextOnCraftedTracks) {
  const std::vector<std::pair<std::string, ByteVector>> tracks = {
      {"empty", Body({})},
      {"running status over a meta and a SysEx event",
       Body({0,  0x90, 60, 100,  0, 0xFF, 0x01, 1,  'x', 0, 0xF0, 1,    0xF7, 5,
             62, 0,    0,  0xB0, 7, 100,  3,    64, 2,   0, 0xFF, 0x2F, 0})},
      {"every kind of channel message",
       Body({0, 0x80, 1,    2, 0, 0x91, 3,  4, 0,    0xA2, 5,  6, 0,    0xB3, 7,
             8, 0,    0xC4, 9, 0, 0xD5, 10, 0, 0xE6, 11,   12, 0, 0x97, 13,   0})},
      {"data bytes above 127, read as 127",
       Body({0, 0x90, 0x80, 100, 0, 0x90, 60, 0xFF, 0, 0xC0, 0x90, 1, 0x90, 61, 1})},
      {"long delta times", Body({0x81, 0x00, 0x90, 60, 1, 0xFF, 0xFF, 0xFF, 0x7F, 60, 0})},
      {"fewer than 4 bytes at the end", Body({0, 0x90, 60, 1, 0, 60})},
      {"bytes after the end of the track",
       Body({0, 0x90, 60, 1, 0, 0xFF, 0x2F, 0, 0, 0x90, 61, 1})},
      {"a data byte with no running status", Body({0, 60, 1})},
      {"a status byte with no place in a file", Body({0, 0x90, 60, 1, 0, 0xF4, 0})},
      {"an event cut off", Body({0, 0x90, 60, 1, 0, 0xB0, 7, 0, 0xFF, 0x01, 9, 'a'})},
  };
  for (const auto& [name, body] : tracks) {
    TrackChunk track;
    track.data = Bytes(body.data(), body.size());
    // The three readers get the same offset, so the positions they report can be compared
    // directly.
    track.fileOffset = 22;
    ExpectQuickReadingsAgree(track, name);
  }
}

TEST(TrackEventReaderQuickPasses, AgreeWithNextOnTheRealFiles) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(NOTAREX_SOURCE_DIR "/tests/data")) {
    if (entry.path().extension() == ".mid") {
      files.push_back(entry.path());
    }
  }
  // A directory is listed in no fixed order; sorting makes the files run in the same order each
  // time.
  std::sort(files.begin(), files.end());
  // Without this check a folder with no MIDI files would pass with nothing compared.
  ASSERT_FALSE(files.empty());
  for (const std::filesystem::path& path : files) {
    const FileBytes bytes = ReadFileBytes(path.string());
    ASSERT_TRUE(bytes.ok) << bytes.error;
    const ReadResult read = ReadMidiFile(bytes.bytes());
    ASSERT_TRUE(read.ok) << read.error;
    for (std::size_t i = 0; i < read.file.tracks.size(); ++i) {
      ExpectQuickReadingsAgree(read.file.tracks[i],
                               path.filename().string() + " track " + std::to_string(i + 1));
    }
  }
}

}  // namespace
}  // namespace notarex::midi
