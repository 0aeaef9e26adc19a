#include "tools/notarex/midi/note_durations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/notarex/midi_builder.h"
#include "tools/notarex/midi/midi_reader.h"

namespace notarex::midi {

void PrintTo(const NoteDurations::Note& n, std::ostream* os);
void PrintTo(const NoteDurations::Note& n, std::ostream* os) {
  *os << "{" << n.start << ".." << n.end << " ch" << int{n.channel} << " p" << int{n.pitch} << " v"
      << int{n.velocity} << "}";
}

namespace {

using testing::ByteVector;

using Note = NoteDurations::Note;

struct TrackShape {
  int events;
  int keys;        // distinct pitches used (on channels 0 and 9)
  int endPercent;  // share of events that end a note (note-off or note-on at velocity 0)
  bool heldNotes;  // a few notes whose ends come only near the end of the track
  unsigned seed;
};

void AppendVarLen(ByteVector& out, std::uint32_t value) {
  std::uint8_t bytes[5];
  int n = 0;
  bytes[n++] = value & 0x7F;
  while ((value >>= 7) != 0) {
    bytes[n++] = static_cast<std::uint8_t>(0x80 | (value & 0x7F));
  }
  while (n > 0) {
    out.push_back(bytes[--n]);
  }
}

// A track of random note events: starts, ends (also velocity-0 note-ons and ends with
// nothing sounding), in running status at times, with a meta event here and there.
ByteVector RandomTrack(const TrackShape& shape) {
  std::mt19937 rng(shape.seed);
  ByteVector body;
  std::vector<int> held;
  if (shape.heldNotes) {
    for (int pitch : {1, 2, 3}) {
      testing::Append(body, {0x00, 0x9F, pitch, 0x40});
      held.push_back(pitch);
    }
  }
  for (int i = 0; i < shape.events; ++i) {
    AppendVarLen(body, std::uniform_int_distribution<std::uint32_t>(0, 3)(rng) == 0
                           ? std::uniform_int_distribution<std::uint32_t>(0, 300)(rng)
                           : 0);
    const int channel = rng() % 2 == 0 ? 0 : 9;
    const int pitch = 40 + static_cast<int>(rng() % static_cast<unsigned>(shape.keys));
    const bool end = static_cast<int>(rng() % 100) < shape.endPercent;
    if (rng() % 50 == 0) {
      testing::Append(body, {0xFF, 0x01, 0x01, 'x'});
    } else if (end && rng() % 2 == 0) {
      testing::Append(body, {0x90 | channel, pitch, 0x00});
    } else if (end) {
      testing::Append(body, {0x80 | channel, pitch, 0x40});
    } else {
      testing::Append(body, {0x90 | channel, pitch, static_cast<int>(1 + rng() % 127)});
    }
  }
  if (!held.empty()) {
    testing::Append(body, {0x10, 0x8F, 2, 0x00});  // one held note ends, two never do
  }
  testing::Append(body, {0x05, 0xFF, 0x2F, 0x00});
  return testing::Concat({testing::Header(0, 1, 96), testing::Chunk("MTrk", body)});
}

// The pairing as the rule states it, over the whole track at once.
std::vector<Note> PairedByTheRule(const TrackChunk& track) {
  TrackEventReader reader(track);
  MidiEvent e;
  std::vector<Note> notes;
  std::map<int, std::deque<std::size_t>> sounding;
  while (reader.Next(e)) {
    const int key = e.channel * 128 + e.data1;
    if (IsNoteStart(e)) {
      sounding[key].push_back(notes.size());
      notes.push_back({e.tick, ~std::uint64_t{0}, e.channel, e.data1, e.data2});
    } else if (IsNoteEnd(e) && !sounding[key].empty()) {
      notes[sounding[key].front()].end = e.tick;
      sounding[key].pop_front();
    }
  }
  for (Note& n : notes) {
    if (n.end == ~std::uint64_t{0}) {
      n.end = reader.tick();
    }
  }
  return notes;
}

struct PairingCase {
  std::string name;
  TrackShape shape;
  std::size_t window;
  bool mustLookAhead;  // the window is too small for this track: the look-ahead must run
};

void PrintTo(const PairingCase& c, std::ostream* os) {
  *os << c.name;
}

class NotePairing : public ::testing::TestWithParam<PairingCase> {};

TEST_P(NotePairing, HandsOutTheRulesPairsInTheOrderOfTheStarts) {
  const PairingCase& c = GetParam();
  const ByteVector bytes = RandomTrack(c.shape);
  const ReadResult read = ReadMidiFile(Bytes(bytes.data(), bytes.size()));
  ASSERT_TRUE(read.ok) << read.error;
  const TrackChunk& track = read.file.tracks[0];
  const std::vector<Note> expected = PairedByTheRule(track);

  TrackEventReader ends(track);
  MidiEvent e;
  while (ends.Next(e)) {
  }
  NoteDurations durations(c.window);
  std::vector<Note> got;
  ASSERT_TRUE(durations.ForEachNote(track, ends.tick(), [&](const Note& n) {
    got.push_back(n);
    return true;
  }));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(durations.lookAheads() > 0, c.mustLookAhead) << durations.lookAheads();

  // Given up part-way, the same object pairs the next track from a clean start.
  std::size_t taken = 0;
  EXPECT_FALSE(durations.ForEachNote(track, ends.tick(), [&](const Note&) { return ++taken < 5; }));
  got.clear();
  ASSERT_TRUE(durations.ForEachNote(track, ends.tick(), [&](const Note& n) {
    got.push_back(n);
    return true;
  }));
  EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, NotePairing,
    ::testing::Values(PairingCase{"few_keys_wide_window", {4000, 3, 45, false, 1}, 1 << 18, false},
                      PairingCase{"few_keys_window_of_one", {4000, 3, 45, false, 2}, 1, true},
                      PairingCase{"many_keys_window_of_eight", {6000, 60, 50, false, 3}, 8, true},
                      PairingCase{"more_ends_than_starts", {3000, 5, 70, false, 4}, 4, true},
                      PairingCase{"starts_without_ends", {3000, 20, 10, false, 5}, 16, true},
                      PairingCase{"held_notes_window_of_64", {5000, 12, 50, true, 6}, 64, true},
                      PairingCase{
                          "held_notes_wide_window", {5000, 12, 50, true, 7}, 1 << 18, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace notarex::midi
