#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/notarex/midi/line_aligned.h"
#include "tools/notarex/midi/note_durations.h"

// The notes of one piece of text on their way from the thread that reads them to the
// thread that writes their lines: every byte of them crosses from one processor's cache
// to another's, so they are packed, mostly in one 64-bit word a note instead of the 24
// bytes of a Note.
//
// A word holds, from the lowest bit: the velocity (7 bits, 1 to 127), the pitch (7), the
// channel (4), the start as the ticks since the note before (22) and the duration in
// ticks (24). A note that does not fit (a start before the one before, or far after it,
// a longer note, a velocity of 0, bytes out of range) takes three words: a first word
// whose velocity bits are 0 with the channel, pitch and velocity in full bytes, then the
// start and the end.

namespace notarex::midi {

class PackedNotes {
 public:
  using Note = NoteDurations::Note;

  // Room for `notes` notes without growing.
  void reserve(std::size_t notes) { words_.reserve(kMaxWordsPerNote * notes); }
  void clear() {
    words_.clear();
    count_ = 0;
    lastStart_ = 0;
  }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The 64-bit words they take.
  std::size_t words() const { return words_.size(); }

  void push_back(const Note& note) {
    const std::uint64_t gap = note.start - lastStart_;
    const std::uint64_t duration = note.end - note.start;
    if (note.start >= lastStart_ && gap < (std::uint64_t{1} << kGapBits) &&
        note.end >= note.start && duration < (std::uint64_t{1} << kDurationBits) &&
        note.velocity != 0 && note.velocity < 128 && note.pitch < 128 && note.channel < 16)
        [[likely]] {
      words_.push_back(std::uint64_t{note.velocity} | (std::uint64_t{note.pitch} << 7) |
                       (std::uint64_t{note.channel} << 14) | (gap << kGapShift) |
                       (duration << kDurationShift));
    } else {
      words_.push_back((std::uint64_t{note.channel} << 8) | (std::uint64_t{note.pitch} << 16) |
                       (std::uint64_t{note.velocity} << 24));
      words_.push_back(note.start);
      words_.push_back(note.end);
    }
    lastStart_ = note.start;
    ++count_;
  }

  // Calls `use(note)` for each note, in the order they were added.
  template <typename Use>
  void ForEach(Use&& use) const {
    std::uint64_t lastStart = 0;
    for (std::size_t i = 0; i < words_.size();) {
      const std::uint64_t word = words_[i];
      Note note;
      if ((word & 0x7F) != 0) [[likely]] {
        note.velocity = static_cast<std::uint8_t>(word & 0x7F);
        note.pitch = static_cast<std::uint8_t>((word >> 7) & 0x7F);
        note.channel = static_cast<std::uint8_t>((word >> 14) & 0x0F);
        note.start = lastStart + ((word >> kGapShift) & ((std::uint64_t{1} << kGapBits) - 1));
        note.end = note.start + (word >> kDurationShift);
        i += 1;
      } else {
        note.channel = static_cast<std::uint8_t>(word >> 8);
        note.pitch = static_cast<std::uint8_t>(word >> 16);
        note.velocity = static_cast<std::uint8_t>(word >> 24);
        note.start = words_[i + 1];
        note.end = words_[i + 2];
        i += kMaxWordsPerNote;
      }
      lastStart = note.start;
      use(note);
    }
  }

 private:
  static constexpr std::size_t kMaxWordsPerNote = 3;
  static constexpr int kGapShift = 18;
  static constexpr int kGapBits = 22;
  static constexpr int kDurationShift = kGapShift + kGapBits;
  static constexpr int kDurationBits = 64 - kDurationShift;

  std::vector<std::uint64_t, LineAligned<std::uint64_t>> words_;
  std::size_t count_ = 0;
  std::uint64_t lastStart_ = 0;
};

}  // namespace notarex::midi
