#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "tools/notarex/midi/mus_text.h"
#include "tools/notarex/midi/note_durations.h"
#include "tools/notarex/midi/note_names.h"
#include "tools/notarex/midi/timing_map.h"

// The "note:" lines of the .mus text, one a note. Each writer keeps look-up hints of its
// own, so writers in several threads may share one TimingMap.

namespace notarex::midi {

class NoteLines {
 public:
  explicit NoteLines(NoteNameStyle style);

  // Before a run of notes that may follow other text, or use another map: the next
  // note's start is worked out again.
  void Restart();

  void Write(MusText& out, const TimingMap& map, const NoteDurations::Note& note) {
    // The notes of a chord start together: their common beginning is written again.
    if (note.start != lastStart_) {
      lastStart_ = note.start;
      startMs_ = map.MillisecondsAt(note.start, starts_);
      const std::size_t mark = out.length();
      out << "note: ";
      out.At(map, note.start, starts_) << ' ';
      out.Seconds(startMs_) << ' ';
      const std::string_view start = out.Since(mark);
      startLength_ = start.size();
      std::memcpy(startText_.data(), start.data(), startLength_);
    } else {
      out << std::string_view(startText_.data(), startLength_);
    }
    const std::uint64_t endMs =
        note.end == note.start ? startMs_ : map.MillisecondsAt(note.end, ends_);
    out.Number(note.channel + 1U) << ' ' << names_[note.pitch] << ' ';
    out.Number(note.end - note.start) << ' ';
    out.Seconds(endMs - startMs_) << ' ';
    out.Number(note.velocity) << '\n';
  }

 private:
  static constexpr std::uint64_t kNoTick = ~std::uint64_t{0};

  std::array<std::string, 128> names_;
  std::uint64_t lastStart_ = kNoTick;
  std::uint64_t startMs_ = 0;
  // "note: ", three numbers of at most 20 digits, seconds of at most 17 digits and 4
  // more, and four separators.
  std::array<char, 96> startText_{};
  std::size_t startLength_ = 0;
  TimingMap::Hint starts_;
  TimingMap::Hint ends_;
};

}  // namespace notarex::midi
