#pragma once

#include <cstdint>
#include <vector>

#include "tools/notarex/midi/midi_file.h"
#include "tools/notarex/midi/track_event_reader.h"

// Turns ticks into seconds (following the tempo changes) and into bar:beat:tick
// positions (following the time-signature changes).
//
// Rules: the tempo is 500000 microseconds per quarter note (120 bpm) and the time
// signature 4/4 until the first change. Of several changes at one tick the last one
// read counts. A beat is the time signature's denominator note, division * 4 / 2^dd
// ticks rounded down (at least 1); a bar has as many beats as the numerator says (a
// numerator of 0 counts as 1); a time-signature change that falls inside a bar starts
// a new bar. With SMPTE division the tempo has no effect on the time, and positions are
// frame:tick.

namespace notarex::midi {

struct TempoChange {
  std::uint64_t tick = 0;
  std::uint32_t microsecondsPerQuarter = 500000;
};

struct MeterChange {
  std::uint64_t tick = 0;
  int numerator = 4;         // as the file holds it, 0 included
  int denominatorPower = 2;  // the denominator is 2 to this power
};

struct Position {
  std::uint64_t bar = 1;   // from 1 (with SMPTE division: the frame, from 0)
  std::uint64_t beat = 1;  // from 1 (with SMPTE division: unused, 0)
  std::uint64_t tick = 0;  // from 0, within the beat (SMPTE: within the frame)
};

class TimingMapBuilder {
 public:
  // Takes the tempo and time-signature meta events; ignores everything else, and
  // tempo events with fewer than 3 bytes or a tempo of 0, and time-signature events
  // with fewer than 2 bytes.
  void Add(const MidiEvent& event);

  std::vector<TempoChange> tempos;
  std::vector<MeterChange> meters;
};

// On cache lines of its own (two, as processors fetch lines in pairs): threads writing
// note lines read it all the time, and another thread's writes to something beside it
// would make each of its look-ups wait.
class alignas(128) TimingMap {
 public:
  TimingMap(const Division& division, std::vector<TempoChange> tempos,
            std::vector<MeterChange> meters);

  // Where a caller's look-ups last landed: ticks that come in time order mostly land in
  // the same segment again. One for each sequence of look-ups (the note starts, their
  // ends) keeps each from upsetting the other's.
  struct Hint {
    std::size_t tempo = 0;
    std::size_t meter = 0;
  };

  // Time of `tick` in milliseconds from the start, rounded to the nearest.
  std::uint64_t MillisecondsAt(std::uint64_t tick) const { return MillisecondsAt(tick, hint_); }
  std::uint64_t MillisecondsAt(std::uint64_t tick, Hint& hint) const;
  Position PositionAt(std::uint64_t tick) const { return PositionAt(tick, hint_); }
  Position PositionAt(std::uint64_t tick, Hint& hint) const;

  bool smpte() const { return division_.smpte; }
  // The effective changes, sorted by tick, one per tick, the first at tick 0.
  const std::vector<TempoChange>& tempos() const { return tempos_; }
  const std::vector<MeterChange>& meters() const { return meters_; }

 private:
  struct TempoSegment {
    std::uint64_t tick;
    std::uint32_t microsecondsPerQuarter;
    unsigned __int128 scaledMicroseconds;  // microseconds at `tick`, times the division
  };
  struct MeterSegment {
    std::uint64_t tick;
    std::uint64_t bar;
    std::uint64_t ticksPerBeat;
    std::uint64_t beatsPerBar;
    std::uint64_t ticksPerBar;  // ticksPerBeat * beatsPerBar
  };

  template <typename Segment>
  const Segment& SegmentAt(const std::vector<Segment>& segments, std::uint64_t tick,
                           std::size_t& hint) const;

  Division division_;
  std::vector<TempoChange> tempos_;
  std::vector<MeterChange> meters_;
  std::vector<TempoSegment> tempoSegments_;
  std::vector<MeterSegment> meterSegments_;
  std::uint64_t scaledPerMillisecond_ = 1;  // the ticks per quarter note times 1000
  // The hint of the look-ups without one of their own. Makes the map unfit for use by
  // several threads through those.
  mutable Hint hint_;
};

}  // namespace notarex::midi
