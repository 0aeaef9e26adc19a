#include "tools/notarex/midi/note_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/notarex/divisions.h"

// The note lines are written in one go per line, with their beginning copied for the
// notes of a chord: checked against lines put together plainly, number by number.

namespace notarex::midi {
namespace {

using Note = NoteDurations::Note;

std::string PlainSeconds(std::uint64_t ms) {
  std::string fraction = std::to_string(ms % 1000);
  return std::to_string(ms / 1000) + "." + std::string(3 - fraction.size(), '0') + fraction;
}

std::string PlainPosition(const TimingMap& map, std::uint64_t tick) {
  const Position p = map.PositionAt(tick);
  return map.smpte()
             ? std::to_string(p.bar) + ":" + std::to_string(p.tick)
             : std::to_string(p.bar) + ":" + std::to_string(p.beat) + ":" + std::to_string(p.tick);
}

std::string PlainLine(const TimingMap& map, NoteNameStyle style, const Note& n) {
  const std::uint64_t startMs = map.MillisecondsAt(n.start);
  const std::uint64_t endMs = map.MillisecondsAt(n.end);
  return "note: " + PlainPosition(map, n.start) + " " + PlainSeconds(startMs) + " " +
         std::to_string(n.channel + 1) + " " + NoteName(n.pitch, style) + " " +
         std::to_string(n.end - n.start) + " " + PlainSeconds(endMs - startMs) + " " +
         std::to_string(n.velocity) + "\n";
}

struct LinesCase {
  std::string name;
  Division division;
  std::vector<TempoChange> tempos;
  std::vector<MeterChange> meters;
  NoteNameStyle style;
  std::vector<Note> notes;
};

void PrintTo(const LinesCase& c, std::ostream* os) {
  *os << c.name;
}

using testing::Metrical;
using testing::Smpte;

// Every pitch and channel, as a run of chords of three notes with the starts between.
std::vector<Note> EveryPitch() {
  std::vector<Note> notes;
  for (unsigned pitch = 0; pitch < 128; ++pitch) {
    const std::uint64_t start = pitch / 3 * 97;
    notes.push_back({start, start + pitch * 13, static_cast<std::uint8_t>(pitch % 16),
                     static_cast<std::uint8_t>(pitch), static_cast<std::uint8_t>(127 - pitch)});
  }
  return notes;
}

constexpr std::uint64_t kHuge = 18446744073709551000ULL;  // near the largest tick

const LinesCase kCases[] = {
    {"every_pitch_english", Metrical(480), {}, {}, NoteNameStyle::English, EveryPitch()},
    {"every_pitch_italian", Metrical(96), {}, {}, NoteNameStyle::Italian, EveryPitch()},
    {"every_pitch_german", Metrical(7), {{0, 1}}, {{0, 0, 0}}, NoteNameStyle::German, EveryPitch()},
    // A long chord start, then a short one: the copied beginning is the later one's.
    {"chords_of_long_then_short_starts",
     Metrical(1),
     {{0, 16777215}},
     {{0, 255, 0}},
     NoteNameStyle::Italian,
     {{123456789012, 123456789013, 15, 1, 127},
      {123456789012, 123456789012, 15, 8, 1},
      {123456789012, 223456789012, 0, 127, 100},
      {123456789013, 123456789014, 3, 60, 64},
      {123456789013, 123456789020, 4, 61, 65}}},
    {"numbers_beyond_eight_digits",
     Metrical(32767),
     {{5, 1}},
     {{0, 1, 40}},
     NoteNameStyle::English,
     {{99999999, 100000000, 0, 60, 1},
      {100000000, 100000000, 1, 61, 2},
      {kHuge, kHuge + 5, 9, 8, 127},
      {kHuge, kHuge + 615, 9, 9, 127}}},
    {"smpte_frames", Smpte(29, 80), {}, {}, NoteNameStyle::English, EveryPitch()},
    // One length in ticks lasting longer in seconds after a tempo change, and lengths
    // that share a slot of the kept duration texts.
    {"same_ticks_other_seconds_and_shared_slots",
     Metrical(96),
     {{0, 500000}, {1000, 1000000}, {2000, 333333}},
     {},
     NoteNameStyle::English,
     {{990, 1010, 0, 60, 90},
      {995, 1015, 0, 61, 90},
      {1000, 1020, 0, 62, 90},
      {1990, 2010, 0, 63, 90},
      {2000, 2020, 0, 64, 90},
      {2000, 2276, 0, 65, 90},
      {2001, 2021, 0, 66, 90},
      {2001, 2277, 0, 67, 90},
      {2002, 2022, 0, 68, 90}}},
    // The highest channel and pitch, and velocity bytes no file gives, are written out.
    {"edge_bytes",
     Metrical(480),
     {},
     {},
     NoteNameStyle::Italian,
     {{0, 1, 15, 60, 0}, {0, 1, 15, 127, 255}, {1, 2, 3, 0, 128}, {2, 3, 15, 127, 127}}},
    {"zero_length_notes_and_a_first_note_at_tick_zero",
     Metrical(480),
     {},
     {},
     NoteNameStyle::German,
     {{0, 0, 0, 0, 1}, {0, 0, 0, 0, 1}, {1, 1, 0, 0, 1}}},
};

class NoteLinesText : public ::testing::TestWithParam<LinesCase> {};

TEST_P(NoteLinesText, EqualsTheLinesPutTogetherNumberByNumber) {
  const LinesCase& c = GetParam();
  const TimingMap map(c.division, c.tempos, c.meters);
  std::string expected = "header\n";
  for (const Note& note : c.notes) {
    expected += PlainLine(map, c.style, note);
  }

  StringSink sink;
  MusText out(sink);
  out << "header\n";
  NoteLines lines(c.style);
  lines.Restart();
  for (const Note& note : c.notes) {
    lines.Write(out, map, note);
  }
  ASSERT_TRUE(out.FlushAll());
  EXPECT_EQ(sink.text, expected);
}

TEST_P(NoteLinesText, StartsAfreshInAnotherText) {
  // A chord split between two texts: the second text gets the whole beginning again.
  const LinesCase& c = GetParam();
  const TimingMap map(c.division, c.tempos, c.meters);
  NoteLines lines(c.style);
  for (std::size_t split = 1; split < c.notes.size(); split += 3) {
    StringSink sink;
    MusText first(sink);
    MusText second(sink);
    lines.Restart();
    for (std::size_t i = 0; i < split; ++i) {
      lines.Write(first, map, c.notes[i]);
    }
    lines.Restart();
    for (std::size_t i = split; i < c.notes.size(); ++i) {
      lines.Write(second, map, c.notes[i]);
    }
    ASSERT_TRUE(first.FlushAll());
    ASSERT_TRUE(second.FlushAll());
    std::string expected;
    for (const Note& note : c.notes) {
      expected += PlainLine(map, c.style, note);
    }
    EXPECT_EQ(sink.text, expected) << "split before note " << split;
  }
}

INSTANTIATE_TEST_SUITE_P(Notes, NoteLinesText, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace notarex::midi
