#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/notarex/midi/line_aligned.h"
#include "tools/notarex/midi/midi_file.h"
#include "tools/notarex/midi/track_event_reader.h"

// Pairs the notes of one track while it is read, once, and hands them out in the order
// of their starts, each with its end, whatever sounds around it.
//
// Pairing: a note end (note-off, or note-on with velocity 0) ends the oldest sounding
// note of its key (channel and pitch), first in, first out; an end with no sounding
// note is ignored; a note that no end reaches lasts to the end of the track.
//
// The notes started but not yet handed out wait in a window of at most `maxWaiting`
// notes; a note is handed out as soon as it and every note started before it have
// their ends. When the window is full and its oldest note still sounds, a second reader
// looks ahead from the current event for the ends of every waiting note (skipping the
// ends that an earlier look-ahead took), and the reading goes on, leaving those ends
// aside when it reaches them. So memory stays within the window whatever the notes: a
// note held through the whole track costs one more reading of the track, not memory.

namespace notarex::midi {

// On cache lines of its own (two, as processors fetch lines in pairs): its reader writes
// it for every event, and must not slow down threads that read something beside it.
class alignas(128) NoteDurations {
 public:
  static constexpr std::size_t kKeys = 16 * 128;
  // 2^18 waiting notes of 24 bytes: 6 MB at most.
  static constexpr std::size_t kDefaultMaxWaiting = std::size_t{1} << 18;

  struct Note {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint8_t channel = 0;
    std::uint8_t pitch = 0;
    std::uint8_t velocity = 0;
    bool operator==(const Note&) const = default;
  };

  // `maxWaiting` (at least 1) bounds the window; tests make it small.
  explicit NoteDurations(std::size_t maxWaiting = kDefaultMaxWaiting);

  // Reads `track` (already checked, so its reading cannot fail) and calls `emit(note)`
  // for each note in the order of the starts; a note that no end reaches ends at
  // `trackEnd`. Stops early, returning false, when `emit` returns false.
  template <typename Emit>
  bool ForEachNote(const TrackChunk& track, std::uint64_t trackEnd, Emit&& emit);

  // How many times the last track needed a look-ahead (for tests and benchmarks).
  std::size_t lookAheads() const { return lookAheads_; }

 private:
  // Notes are counted within a track: fewer than 2^31 fit in its 4 GB at most.
  using Seq = std::uint32_t;
  static constexpr Seq kNone = ~Seq{0};

  struct Waiting {
    std::uint64_t start;
    std::uint64_t end;
    Seq nextOfKey;  // the next waiting note of the same key still sounding
    std::uint16_t key;
    std::uint8_t velocity;
    bool ended;
  };
  struct KeyState {
    Seq firstSounding = kNone;  // the oldest waiting note still sounding
    Seq lastSounding = kNone;   // the newest one
    Seq endsTaken = 0;          // ends ahead of the reader that a look-ahead took
  };

  static std::size_t KeyOf(const MidiEvent& e) { return std::size_t{e.channel} * 128 + e.data1; }
  Waiting& At(Seq seq) { return ring_[seq & (ring_.size() - 1)]; }
  void Grow();
  void Start(const MidiEvent& event);
  // Ends the oldest sounding note of `key` at `tick`; false when none sounds.
  bool EndOldest(std::size_t key, std::uint64_t tick);
  void LookAhead(const TrackEventReader& reader, std::uint64_t trackEnd);
  void EndAllAt(std::uint64_t trackEnd);
  // Forgets the track given up part-way; false.
  bool Abandon();
  template <typename Emit>
  bool HandOut(Emit& emit);

  std::size_t maxWaiting_;
  std::vector<Waiting, LineAligned<Waiting>> ring_;  // a power of two in size, up to maxWaiting_
  Seq head_ = 0;                                     // the oldest note not handed out
  Seq tail_ = 0;                                     // one past the newest
  Seq sounding_ = 0;                                 // waiting notes without an end yet
  std::array<KeyState, kKeys> keys_{};
  std::vector<std::uint16_t> keysWithEndsTaken_;  // may hold keys whose count is back to 0
  std::array<Seq, kKeys> skip_{};                 // the look-ahead's own count, kept at 0
  std::size_t lookAheads_ = 0;
};

template <typename Emit>
bool NoteDurations::HandOut(Emit& emit) {
  while (head_ != tail_) {
    const Waiting& w = At(head_);
    if (!w.ended) {
      break;
    }
    const Note note{w.start, w.end, static_cast<std::uint8_t>(w.key >> 7),
                    static_cast<std::uint8_t>(w.key & 0x7F), w.velocity};
    ++head_;
    if (!emit(note)) {
      return false;
    }
  }
  return true;
}

template <typename Emit>
bool NoteDurations::ForEachNote(const TrackChunk& track, std::uint64_t trackEnd, Emit&& emit) {
  head_ = tail_ = 0;
  sounding_ = 0;
  lookAheads_ = 0;
  TrackEventReader reader(track);
  MidiEvent event;
  while (reader.NextNote(event)) {
    if (IsNoteStart(event)) {
      if (tail_ - head_ == ring_.size()) [[unlikely]] {
        if (ring_.size() < maxWaiting_) {
          Grow();
        } else {
          LookAhead(reader, trackEnd);
          if (!HandOut(emit)) {
            return Abandon();
          }
        }
      }
      Start(event);
      continue;
    }
    const std::size_t key = KeyOf(event);
    KeyState& state = keys_[key];
    if (state.endsTaken > 0) {
      --state.endsTaken;  // a look-ahead gave this end to its note already
      continue;
    }
    const bool oldest = state.firstSounding == head_;
    if (EndOldest(key, event.tick) && oldest && !HandOut(emit)) {
      return Abandon();
    }
  }
  EndAllAt(trackEnd);
  return HandOut(emit) || Abandon();
}

}  // namespace notarex::midi
