/*
 * Sends lists of notes through PackedNotes and checks that ForEach gives them back equal and in
 * the order they were added. The parameterised test pushes one case's list, reads it back, then
 * clears the same object and repeats with a single note, so nothing may survive from the first
 * round. The cases sit around the sizes at which a gap or a duration needs more words, and also
 * hold unsorted starts and odd bytes. A separate test pins the space taken by usual notes.
 */
#include "tools/notarex/midi/packed_notes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace notarex::midi {
namespace {

using Note = NoteDurations::Note;

constexpr std::uint64_t kMax = UINT64_MAX;
// The case gaps_at_the_limit steps around this value: its starts lie 2^22 - 1, 2^22, 2^22 and 2^22
// + 1 ticks after the one before, the first counted from tick 0.
constexpr std::uint64_t kGapLimit = std::uint64_t{1} << 22;       // first gap of three words
constexpr std::uint64_t kDurationLimit = std::uint64_t{1} << 24;  // first duration of three

struct PackCase {
  std::string name;
  std::vector<Note> notes;
};

void PrintTo(const PackCase& c, std::ostream* os) {
  *os << c.name;
}

class PackedNotesRoundTrip : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackedNotesRoundTrip, GivesBackTheNotesAsAdded) {
  PackedNotes packed;
  packed.reserve(2);  // growing past the room reserved keeps them too
  for (const Note& note : GetParam().notes) {
    packed.push_back(note);
  }
  EXPECT_EQ(packed.size(), GetParam().notes.size());
  std::vector<Note> back;
  packed.ForEach([&](const Note& note) { back.push_back(note); });
  EXPECT_EQ(back, GetParam().notes);

  // Cleared, it starts again from tick 0.
  packed.clear();
  EXPECT_TRUE(packed.empty());
  packed.push_back({7, 9, 1, 2, 3});
  // The callback appends, so without this the first round's notes would still stand in front and
  // the comparison would fail.
  back.clear();
  packed.ForEach([&](const Note& note) { back.push_back(note); });
  EXPECT_EQ(back, (std::vector<Note>{{7, 9, 1, 2, 3}}));
}

INSTANTIATE_TEST_SUITE_P(
    Notes, PackedNotesRoundTrip,
    ::testing::Values(
        PackCase{"a_chord_and_its_neighbours",
                 {{0, 0, 0, 0, 1}, {0, 10, 15, 127, 127}, {0, 5, 3, 60, 64}, {1, 2, 9, 36, 100}}},
        PackCase{"gaps_at_the_limit",
                 {{kGapLimit - 1, kGapLimit, 0, 60, 1},
                  {2 * kGapLimit - 1, 2 * kGapLimit, 1, 61, 2},
                  {3 * kGapLimit - 1, 3 * kGapLimit, 2, 62, 3},
                  {4 * kGapLimit, 4 * kGapLimit, 2, 62, 3}}},
        PackCase{"durations_at_the_limit",
                 {{5, 5 + kDurationLimit - 1, 4, 1, 2},
                  {5, 5 + kDurationLimit, 4, 1, 2},
                  {6, 6 + kDurationLimit + 1, 4, 1, 2},
                  {6, kMax, 4, 1, 2}}},
        PackCase{"the_largest_ticks",
                 {{kMax - 1, kMax, 15, 127, 127}, {kMax, kMax, 0, 0, 1}, {kMax, kMax, 0, 0, 1}}},
        PackCase{"starts_out_of_order",
                 {{100, 200, 1, 1, 1}, {50, 60, 2, 2, 2}, {51, 52, 3, 3, 3}, {0, 0, 4, 4, 4}}},
        PackCase{"an_end_before_the_start", {{100, 99, 1, 1, 1}, {100, 101, 1, 1, 1}}},
        // Bytes a note read from a file never has: kept all the same.
        PackCase{"bytes_out_of_range",
                 {{1, 2, 16, 0, 1},
                  {1, 2, 255, 0, 1},
                  {1, 2, 0, 128, 1},
                  {1, 2, 0, 255, 255},
                  {1, 2, 0, 0, 128},
                  {1, 2, 0, 0, 0},
                  {3, 4, 5, 6, 7}}}),
    [](const auto& info) { return info.param.name; });

TEST(PackedNotes, TakesOneWordForTheUsualNote) {
  // The point of packing: 4096 usual notes take 32 KB, not 96 KB.
  PackedNotes packed;
  for (std::uint64_t i = 0; i < 4096; ++i) {
    // Starts lie 120 ticks apart and a note lasts 60, far below both limits. The last byte stays
    // within 1 to 127: i = 126 gives 127, i = 127 gives 1 again.
    packed.push_back({i * 120, i * 120 + 60, static_cast<std::uint8_t>(i % 16),
                      static_cast<std::uint8_t>(i % 128), static_cast<std::uint8_t>(1 + i % 127)});
  }
  EXPECT_EQ(packed.words(), 4096U);
}

}  // namespace
}  // namespace notarex::midi
