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

  // The line of `note`, whose channel (0 to 15) and pitch (0 to 127) are a MIDI file's,
  // as NoteDurations hands them out.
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
    // The masks keep the look-up inside the table whatever the bytes.
    const Short& channelAndName =
        texts_.channelAndName[(note.channel & (kChannels - 1)) * kPitches +
                              (note.pitch & (kPitches - 1))];
    std::memcpy(p, channelAndName.text.data(), channelAndName.text.size());
    p += channelAndName.length;
    // Notes of one length mostly last as long in seconds too: their text is kept.
    const std::uint64_t ticks = note.end - note.start;
    const std::uint64_t milliseconds = endMs - startMs_;
    Duration& duration = durations_[(ticks + 7 * milliseconds) % kDurations];
    if (duration.ticks != ticks || duration.milliseconds != milliseconds) [[unlikely]] {
      duration = MakeDuration(ticks, milliseconds);
    }
    std::memcpy(p, duration.text.data(), duration.text.size());
    p += duration.length;
    const Short& velocity = texts_.velocity[note.velocity];
    std::memcpy(p, velocity.text.data(), velocity.text.size());
    p += velocity.length;
    out.Commit(p);
  }

 private:
  static constexpr std::uint64_t kNoTick = ~std::uint64_t{0};

  // Both powers of two, so that a mask keeps an index in range.
  static constexpr std::size_t kChannels = 16;
  static constexpr std::size_t kPitches = 128;

  // A short text, copied as a whole and counted by its length.
  struct Short {
    std::array<char, 15> text{};
    std::uint8_t length = 0;
  };
  // "channel name " with the channel 1 to 16 and the longest name of any style, and
  // "velocity\n" with a velocity byte up to 255, each fit.
  static_assert(2 + 1 + LongestNoteName() + 1 <= sizeof(Short::text),
                "a note name of kNoteNameStyles is too long for the note lines' Short");
  static_assert(3 + 1 <= sizeof(Short::text));
  // The texts that depend on the style alone, made once for each style: "channel name "
  // for every channel and pitch, and "velocity\n" for every velocity byte.
  struct StyleTexts {
    std::array<Short, kChannels * kPitches> channelAndName;
    std::array<Short, 256> velocity;
  };
  static const StyleTexts& TextsOf(NoteNameStyle style);
  static StyleTexts MakeTexts(NoteNameStyle style);

  // "ticks seconds " of a duration.
  struct Duration {
    std::uint64_t ticks = 0;
    std::uint64_t milliseconds = kNoTick;  // no duration of 0 ticks lasts this long
    std::array<char, 2 * MusText::kMaxNumber + 7> text{};
    std::uint8_t length = 0;
  };
  static constexpr std::size_t kDurations = 256;
  static Duration MakeDuration(std::uint64_t ticks, std::uint64_t milliseconds);

  // "note: ", a position, seconds and two separators.
  static constexpr std::size_t kMaxStart = 6 + MusText::kMaxPosition + MusText::kMaxSeconds + 2;
  // The beginning copied as a whole, then channel and name, duration and velocity, each
  // copied as a whole.
  static constexpr std::size_t kMaxLine =
      kMaxStart + sizeof(Short::text) + sizeof(Duration::text) + sizeof(Short::text);

  const StyleTexts& texts_;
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
  std::array<Duration, kDurations> durations_;
};

}  // namespace notarex::midi
