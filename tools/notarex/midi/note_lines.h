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
    char* p = out.Reserve(kMaxLine);
    // The notes of a chord start together: their common beginning is written again.
    if (note.start != lastStart_) {
      lastStart_ = note.start;
      startMs_ = map.MillisecondsAt(note.start, starts_);
      char* const begin = p;
      std::memcpy(p, "note: ", 6);
      p = MusText::PutPosition(p + 6, map, map.PositionAt(note.start, starts_));
      *p++ = ' ';
      p = MusText::PutSeconds(p, startMs_);
      *p++ = ' ';
      startAt_ = out.length();
      startLength_ = static_cast<std::size_t>(p - begin);
      startSaved_ = false;
    } else {
      // Kept aside from the line before only now, as copying it while its bytes are
      // still on their way to memory would wait for them.
      if (!startSaved_) {
        std::memcpy(startText_.data(), out.TextAt(startAt_), startText_.size());
        startSaved_ = true;
      }
      std::memcpy(p, startText_.data(), startText_.size());
      p += startLength_;
    }
    const std::uint64_t endMs =
        note.end == note.start ? startMs_ : map.MillisecondsAt(note.end, ends_);
    p = MusText::PutSmall(p, note.channel + 1U);
    *p++ = ' ';
    const Name& name = names_[note.pitch];
    std::memcpy(p, name.text.data(), name.text.size());
    p += name.length;
    *p++ = ' ';
    p = MusText::PutNumber(p, note.end - note.start);
    *p++ = ' ';
    p = MusText::PutSeconds(p, endMs - startMs_);
    *p++ = ' ';
    p = MusText::PutSmall(p, note.velocity);
    *p++ = '\n';
    out.Commit(p);
  }

 private:
  static constexpr std::uint64_t kNoTick = ~std::uint64_t{0};

  // A note name, copied as a whole and counted by its length.
  struct Name {
    std::array<char, 8> text{};
    std::size_t length = 0;
  };
  // "note: ", a position, seconds and two separators.
  static constexpr std::size_t kMaxStart = 6 + MusText::kMaxPosition + MusText::kMaxSeconds + 2;
  // The beginning copied as a whole, then channel, name, duration in ticks and in seconds,
  // velocity, and their separators.
  static constexpr std::size_t kMaxLine =
      kMaxStart + 2 * MusText::kMaxNumber + sizeof(Name::text) + MusText::kMaxSeconds + 5;

  std::array<Name, 128> names_;
  std::uint64_t lastStart_ = kNoTick;
  std::uint64_t startMs_ = 0;
  // The beginning of the last start's first line: where it is in the text, its length,
  // and (once a second note shares it) its bytes, copied as a whole.
  std::size_t startAt_ = 0;
  std::size_t startLength_ = 0;
  bool startSaved_ = false;
  std::array<char, kMaxStart> startText_{};
  TimingMap::Hint starts_;
  TimingMap::Hint ends_;
};

}  // namespace notarex::midi
