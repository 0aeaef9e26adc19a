// The .mus text written with helper threads: the same bytes, warnings and errors as one
// thread writing everything, for every number of helpers and size of piece; a sink that
// fails stops the writing; the sink is written by one thread at a time.

#include "tools/notarex/midi/note_text_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/notarex/midi_builder.h"
#include "tests/support/test_name.h"
#include "tools/notarex/midi/midi_reader.h"
#include "tools/notarex/midi/mus_writer.h"
#include "tools/notarex/midi/parallel_for.h"
#include "tools/notarex/program/file_bytes.h"

namespace notarex::midi {
namespace {

using program::FileBytes;
using program::ReadFileBytes;
using testing::Append;
using testing::ByteVector;
using testing::Chunk;
using testing::Concat;
using testing::Header;
using testing::NotesFile;
using testing::NoteTrackBody;
using testing::SmpteDivision;
using testing::Track;
using testing::WithEnd;

// Tempo changes every beat, notes of two channels that overlap and a held note.
ByteVector BusyTrackBody(int beats) {
  ByteVector body;
  Append(body, {0, 0x91, 30, 90});  // held to the end of the track
  for (int i = 0; i < beats; ++i) {
    // The tempo runs through seven values, from 400000 to 550000 microseconds per quarter note,
    // and is back at 400000 when i is 7. Notes of neighbouring beats thus lie under different
    // tempos, and a piece boundary can fall between any two of them.
    const int tempo = 400000 + (i % 7) * 25000;
    // The tempo goes out as three bytes, highest first: 400000 is 0x061A80 and gives 06 1A 80. The
    // first byte needs no mask, as the largest value, 550000, stays under 2^24.
    Append(body, {0, 0xFF, 0x51, 3, tempo >> 16, (tempo >> 8) & 0xFF, tempo & 0xFF});
    Append(body, {0, 0x90, 60 + i % 12, 100, 0, 0x92, 48 + i % 5, 70 + i % 50});
    // The first note ends after 48 ticks with a note-off, the other after 96 with a note-on of
    // velocity 0. One round therefore takes 96 ticks, one beat at a division of 96.
    Append(body, {0x30, 0x80, 60 + i % 12, 0, 0x30, 0x92, 48 + i % 5, 0});
  }
  return body;
}

struct Sample {
  const char* name;
  ByteVector bytes;
};

void PrintTo(const Sample& sample, std::ostream* os) {
  *os << sample.name;
}

ByteVector CommittedFile(const char* name) {
  // An EXPECT, because an ASSERT can only return from a function without a result.
  const FileBytes read =
      ReadFileBytes(std::string(NOTAREX_SOURCE_DIR "/tests/data/") + name, &CheckMidiSignature);
  EXPECT_TRUE(read.ok) << read.error;
  const Bytes bytes = read.bytes();
  // Copied into a vector of its own, since `read` ends with this function.
  return {bytes.begin(), bytes.end()};
}

std::vector<Sample> Samples() {
  return {
      {"committed format 1 file", CommittedFile("freedink-104.mid")},
      {"committed chords", CommittedFile("csound-midiChords.mid")},
      {"format 0, many notes", NotesFile(500)},
      {"format 1, tempo changes in a note track",
       Concat({Header(1, 3, 120), Chunk("MTrk", WithEnd(BusyTrackBody(40))),
               Track({0x00, 0xFF, 0x2F, 0x00}), Chunk("MTrk", WithEnd(NoteTrackBody(37)))})},
      {"format 2, a map a track",
       Concat({Header(2, 2, 96), Chunk("MTrk", WithEnd(BusyTrackBody(25))),
               Chunk("MTrk", WithEnd(BusyTrackBody(9)))})},
      // The first note of track 2 starts at the tick of the last of track 1, at another
      // time: a writer must not take one start for the other.
      {"format 2, one tick at two times",
       Concat({Header(2, 2, 96),
               Track({0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // 60 bpm
                      0x60, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}),
               Track({0x60, 0x90, 62, 100, 0x60, 0x80, 62, 0, 0x00, 0xFF, 0x2F, 0x00})})},
      {"SMPTE division",
       Concat({Header(1, 1, SmpteDivision(25, 40)), Chunk("MTrk", WithEnd(NoteTrackBody(60)))})},
      {"no notes", Concat({Header(1, 2, 96), Track({0x00, 0xFF, 0x2F, 0x00}),
                           Track({0x00, 0xFF, 0x2F, 0x00})})},
  };
}

struct Written {
  MusResult result;
  std::string text;
};

// Runs the whole way from file bytes to .mus text. The file itself must be readable even for the
// defective samples: their defects are for WriteMus to find, and its verdict is handed back
// instead of being checked here.
Written Write(const ByteVector& bytes, unsigned helpers, std::size_t notesPerPiece,
              NoteNameStyle style = NoteNameStyle::English) {
  const ReadResult read = ReadMidiFile(Bytes(bytes.data(), bytes.size()));
  EXPECT_TRUE(read.ok) << read.error;
  StringSink sink;
  MusOptions options{"sample.mid", style};
  options.helpers = helpers;
  options.notesPerPiece = notesPerPiece;
  Written written{WriteMus(read.file, options, sink), {}};
  // Taken only once WriteMus has returned; until then the member stays empty and the sink still
  // owns the text.
  written.text = std::move(sink.text);
  return written;
}

class SameBytes : public ::testing::TestWithParam<Sample> {};

TEST_P(SameBytes, WhateverTheHelpersAndPieces) {
  const Written alone = Write(GetParam().bytes, 0, NoteTextPipeline::kDefaultNotesPerPiece);
  ASSERT_TRUE(alone.result.ok) << alone.result.error;
  // Sixteen combinations against one reference. Those with 0 helpers are not wasted: they show
  // that the size of the pieces alone changes nothing, before threads come into it.
  for (const unsigned helpers : {0U, 1U, 2U, 7U}) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{5},
                                    NoteTextPipeline::kDefaultNotesPerPiece}) {
      const Written split = Write(GetParam().bytes, helpers, piece);
      ASSERT_TRUE(split.result.ok) << split.result.error;
      // A plain comparison in ASSERT_TRUE, so that a difference does not print both texts in full.
      ASSERT_TRUE(split.text == alone.text) << helpers << " helpers, pieces of " << piece;
      ASSERT_EQ(split.result.warnings, alone.result.warnings);
    }
  }
}

// The sample names hold spaces and commas, which GoogleTest does not accept in test names, hence
// the conversion.
INSTANTIATE_TEST_SUITE_P(Files, SameBytes, ::testing::ValuesIn(Samples()),
                         [](const auto& info) { return testing::AsTestName(info.param.name); });

TEST(NoteTextPipeline, KeepsTheOtherNoteNameStyles) {
  const ByteVector file = Concat({Header(1, 1, 96), Chunk("MTrk", WithEnd(BusyTrackBody(30)))});
  for (const NoteNameStyle style : {NoteNameStyle::Italian, NoteNameStyle::German}) {
    // The file has 61 notes (two a beat for 30 beats, and the held one): pieces of four cut them
    // up, while 4096 takes them all at once.
    EXPECT_TRUE(Write(file, 3, 4, style).text == Write(file, 0, 4096, style).text);
  }
}

// Files that are refused, or read with warnings: the first pass surveys their tracks at
// once, and must say what a survey of one track after another says.
struct Defective {
  const char* name;
  ByteVector bytes;
  // Whether WriteMus converts the file; a file that only earns warnings counts as converted.
  bool ok;
};

void PrintTo(const Defective& row, std::ostream* os) {
  *os << row.name;
}

std::vector<Defective> DefectiveFiles() {
  ByteVector trailing = WithEnd(NoteTrackBody(3));
  Append(trailing, {1, 2, 3});  // bytes after the end of the track
  // The velocity 0xC8 is 200, beyond the 127 that a data byte can hold. The file is still
  // converted.
  const ByteVector clamped = {0x00, 0x90, 60, 0xC8, 0x10, 0x80, 60, 0, 0, 0xFF, 0x2F, 0};
  // 0xF4 is a status byte that MIDI leaves undefined, and no end of track follows it. A file with
  // this track is refused.
  const ByteVector broken = {0x00, 0x90, 60, 1, 0x00, 0xF4};
  return {
      {"bytes after the end in two tracks",
       Concat({Header(1, 3, 96), Chunk("MTrk", trailing), Track({0, 0xFF, 0x2F, 0}),
               Chunk("MTrk", trailing)}),
       true},
      {"data bytes above 127 in tracks 2 and 3",
       Concat({Header(1, 3, 96), Track({0, 0xFF, 0x2F, 0}), Chunk("MTrk", clamped),
               Chunk("MTrk", clamped)}),
       true},
      {"track 3 broken after warnings",
       Concat({Header(1, 4, 96), Chunk("MTrk", trailing), Chunk("MTrk", clamped),
               Chunk("MTrk", broken), Chunk("MTrk", trailing)}),
       false},
      {"tracks 2 and 4 broken",
       Concat({Header(2, 4, 96), Chunk("MTrk", trailing), Chunk("MTrk", broken),
               Chunk("MTrk", clamped), Track({0x00, 0x45})}),
       false},
  };
}

class SameVerdict : public ::testing::TestWithParam<Defective> {};

TEST_P(SameVerdict, WhateverTheHelpers) {
  const Written alone = Write(GetParam().bytes, 0, 4096);
  ASSERT_EQ(alone.result.ok, GetParam().ok) << alone.result.error;
  // Each row must give a warning or an error, or the comparisons below would compare nothing with
  // nothing.
  EXPECT_FALSE(alone.result.warnings.empty() && alone.result.error.empty());
  for (const unsigned helpers : {1U, 2U, 5U}) {
    const Written split = Write(GetParam().bytes, helpers, 2);
    EXPECT_EQ(split.result.ok, alone.result.ok) << helpers << " helpers";
    // With tracks 2 and 4 broken, a helper may come upon track 4 first. The error must still be
    // the one that a single thread reports.
    EXPECT_EQ(split.result.error, alone.result.error) << helpers << " helpers";
    EXPECT_EQ(split.result.warnings, alone.result.warnings) << helpers << " helpers";
    EXPECT_TRUE(split.text == alone.text) << helpers << " helpers";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, SameVerdict, ::testing::ValuesIn(DefectiveFiles()),
                         [](const auto& info) { return testing::AsTestName(info.param.name); });

// Takes `room` bytes, then fails; reports two threads writing at once.
class SmallDisk final : public ByteSink {
 public:
  explicit SmallDisk(std::size_t room) : room_(room) {}
  bool Write(std::string_view bytes) override {
    // This is a detector and not a lock: a thread that enters while another is inside finds true,
    // notes the overlap and carries on.
    if (busy_.exchange(true)) {
      overlapped_ = true;
    }
    // Subtracting keeps the sum from overflowing when the room is the largest size_t. The
    // difference cannot wrap, because `text` grows only by bytes that fit. Bytes that do not fit
    // are refused whole: with room 10, a first write of 11 leaves the text empty.
    const bool fits = bytes.size() <= room_ - text.size();
    if (fits) {
      text.append(bytes);
    } else {
      ++refused_;
    }
    busy_ = false;
    return fits;
  }
  std::string error() const override { return "No space left on device"; }

  std::string text;
  bool overlapped() const { return overlapped_; }
  int refused() const { return refused_; }

 private:
  std::size_t room_;
  std::atomic<bool> busy_{false};
  std::atomic<bool> overlapped_{false};
  int refused_ = 0;
};

TEST(NoteTextPipeline, StopsAtASinkThatFailsAndKeepsWhatWasWrittenInOrder) {
  const ByteVector file = Concat({Header(1, 2, 96), Chunk("MTrk", WithEnd(BusyTrackBody(300))),
                                  Chunk("MTrk", WithEnd(NoteTrackBody(3000)))});
  const std::string whole = Write(file, 0, 4096).text;
  ASSERT_GT(whole.size(), 100000U);
  const ReadResult read = ReadMidiFile(Bytes(file.data(), file.size()));
  ASSERT_TRUE(read.ok);
  for (const unsigned helpers : {0U, 1U, 3U}) {
    // The rooms place the failure at the start, early on, in the middle and at the very end, where
    // a single byte is lacking.
    for (const std::size_t room :
         {std::size_t{0}, std::size_t{10}, whole.size() / 2, whole.size() - 1}) {
      SmallDisk sink(room);
      MusOptions options{"sample.mid", NoteNameStyle::English};
      options.helpers = helpers;
      options.notesPerPiece = 16;
      const MusResult written = WriteMus(read.file, options, sink);
      const std::string row = std::to_string(helpers) + " helpers, room " + std::to_string(room);
      EXPECT_FALSE(written.ok) << row;
      EXPECT_EQ(written.error, "cannot write the output: No space left on device") << row;
      EXPECT_EQ(sink.refused(), 1) << row << ": nothing is written after a failure";
      // What the sink kept must be a beginning of the whole text, so no later piece may have
      // slipped in before the failed one. An empty text passes too, as with room 0.
      EXPECT_EQ(whole.compare(0, sink.text.size(), sink.text), 0) << row;
      EXPECT_FALSE(sink.overlapped()) << row;
    }
  }
}

TEST(NoteTextPipeline, WritesTheSinkFromOneThreadAtATime) {
  const ByteVector file = NotesFile(20000);
  const ReadResult read = ReadMidiFile(Bytes(file.data(), file.size()));
  ASSERT_TRUE(read.ok);
  // Room that never runs out: here the sink serves only to catch overlapping writes.
  SmallDisk sink(~std::size_t{0});
  MusOptions options{"sample.mid", NoteNameStyle::English};
  options.helpers = 4;
  options.notesPerPiece = 8;
  ASSERT_TRUE(WriteMus(read.file, options, sink).ok);
  EXPECT_FALSE(sink.overlapped());
  // Compared whole, without printing 1 MB when they differ.
  EXPECT_TRUE(sink.text == Write(file, 0, 4096).text);
}

TEST(ForEachIndex, RunsEachTaskOnce) {
  for (const std::size_t count : {0, 1, 2, 9, 100}) {
    // Covers no helpers, fewer helpers than tasks, and far more: 200 for at most 100 tasks, even
    // for none.
    for (const unsigned helpers : {0U, 1U, 3U, 200U}) {
      std::mutex mutex;
      // A multiset, so that a task run twice shows as a count of 2 instead of vanishing.
      std::multiset<std::size_t> ran;
      ForEachIndex(count, helpers, [&](std::size_t i) {
        const std::lock_guard<std::mutex> lock(mutex);
        ran.insert(i);
      });
      // The total and the single counts together also rule out an index outside the range. Reading
      // without the lock relies on ForEachIndex returning only after its tasks are done.
      ASSERT_EQ(ran.size(), count) << count << " tasks, " << helpers << " helpers";
      for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(ran.count(i), 1U) << "task " << i << " of " << count;
      }
    }
  }
}

}  // namespace
}  // namespace notarex::midi
