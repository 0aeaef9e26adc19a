/*
 * Collects tempo and time-signature events and turns them into two sorted segment tables, from
 * which a tick is converted to milliseconds or to a position. TimingMapBuilder::Add gathers the
 * raw changes in reading order; the TimingMap constructor reduces them with Effective and works
 * out the time or bar at which each segment begins. A look-up then needs just the segment found by
 * SegmentAt and the distance from its start. With SMPTE division both look-ups compute from the
 * frame rate and bypass the tables.
 */
#include "tools/notarex/midi/timing_map.h"

#include <algorithm>

namespace notarex::midi {

namespace {

// Sorts by tick, keeping the reading order within a tick, and keeps the last change
// of each tick; puts the default in front when nothing is set at tick 0.
template <typename Change>
std::vector<Change> Effective(std::vector<Change> changes) {
  // The sort must be stable: of two changes at tick 480, the one read later stays behind the
  // other, and the loop below lets it overwrite the earlier one.
  std::stable_sort(changes.begin(), changes.end(),
                   [](const Change& a, const Change& b) { return a.tick < b.tick; });
  std::vector<Change> result;
  result.reserve(changes.size() + 1);
  // A default change has tick 0, so the result is never empty and its first entry is at tick 0,
  // even for a file without changes. SegmentAt relies on both.
  if (changes.empty() || changes.front().tick != 0) {
    result.push_back(Change{});
  }
  for (const Change& change : changes) {
    if (!result.empty() && result.back().tick == change.tick) {
      result.back() = change;
    } else {
      result.push_back(change);
    }
  }
  return result;
}

}  // namespace

template <typename Segment>
const Segment& TimingMap::SegmentAt(const std::vector<Segment>& segments, std::uint64_t tick,
                                    std::size_t& hint) const {
  // The hint is checked for range and for covering the tick before it is used, so a stale one
  // costs a binary search, not a wrong result.
  if (hint < segments.size() && segments[hint].tick <= tick &&
      (hint + 1 == segments.size() || tick < segments[hint + 1].tick)) {
    return segments[hint];
  }
  // Finds the first segment that starts after the tick; the one before it covers the tick. With
  // starts 0, 960 and 1920, tick 960 gives index 2 and so segment 1.
  auto it = std::upper_bound(segments.begin(), segments.end(), tick,
                             [](std::uint64_t t, const Segment& s) { return t < s.tick; });
  hint = static_cast<std::size_t>(it - segments.begin()) - 1;  // the first starts at tick 0
  return segments[hint];
}

void TimingMapBuilder::Add(const MidiEvent& event) {
  if (event.kind != EventKind::Meta) {
    return;
  }
  if (event.metaType == meta::kTempo && event.payload.size() >= 3) {
    // The tempo is three bytes, highest first: 07 A1 20 is 500000. A tempo of 0 is dropped, so the
    // previous tempo stays in force.
    const std::uint32_t tempo = (std::uint32_t{event.payload[0]} << 16) |
                                (std::uint32_t{event.payload[1]} << 8) | event.payload[2];
    if (tempo > 0) {
      tempos.push_back({event.tick, tempo});
    }
  } else if (event.metaType == meta::kTimeSignature && event.payload.size() >= 2) {
    meters.push_back({event.tick, int{event.payload[0]}, int{event.payload[1]}});
  }
}

TimingMap::TimingMap(const Division& division, std::vector<TempoChange> tempos,
                     std::vector<MeterChange> meters)
    : division_(division),
      tempos_(Effective(std::move(tempos))),
      meters_(Effective(std::move(meters))) {
  tempoSegments_.reserve(tempos_.size());
  // Sums microseconds times ticks per quarter note, which stays a whole number, so no rounding
  // error builds up over many tempo changes. At 480 ticks per quarter note, 960 ticks at 500000
  // add 480000000; MillisecondsAt divides that by 480 * 1000 and gets 1000.
  unsigned __int128 scaled = 0;
  for (std::size_t i = 0; i < tempos_.size(); ++i) {
    if (i > 0) {
      scaled += static_cast<unsigned __int128>(tempos_[i].tick - tempos_[i - 1].tick) *
                tempos_[i - 1].microsecondsPerQuarter;
    }
    tempoSegments_.push_back({tempos_[i].tick, tempos_[i].microsecondsPerQuarter, scaled});
  }

  // The beat length follows the quarter-note division; with SMPTE division there is
  // no quarter note, and positions are counted in frames instead.
  const std::uint64_t quarter =
      division_.smpte ? 1 : static_cast<std::uint64_t>(division_.ticksPerQuarter);
  meterSegments_.reserve(meters_.size());
  for (const MeterChange& m : meters_) {
    // The power comes from a file byte, and a shift by 64 or more would be undefined. At 480 ticks
    // per quarter note, a denominator of 8 (power 3) gives 1920 >> 3 = 240 ticks per beat.
    const int power = std::min(m.denominatorPower, 40);
    const std::uint64_t perBeat = std::max<std::uint64_t>(1, (quarter * 4) >> power);
    std::uint64_t bar = 1;
    if (!meterSegments_.empty()) {
      const MeterSegment& prev = meterSegments_.back();
      const std::uint64_t barTicks = prev.ticksPerBeat * prev.beatsPerBar;
      const std::uint64_t elapsed = m.tick - prev.tick;
      // A bar cut short still counts as one. With 1920 ticks a bar, a change 2400 ticks after bar
      // 1 began gives 1 + 1 + 1 = bar 3. The divisor is at least 1, as both its factors are.
      bar = prev.bar + elapsed / barTicks + (elapsed % barTicks != 0 ? 1 : 0);
    }
    // A numerator of 0 (as the file may hold) counts as one beat a bar.
    const auto beatsPerBar = static_cast<std::uint64_t>(std::max(1, m.numerator));
    meterSegments_.push_back({m.tick, bar, perBeat, beatsPerBar, perBeat * beatsPerBar});
  }
  if (!division_.smpte) {
    scaledPerMillisecond_ = static_cast<std::uint64_t>(division_.ticksPerQuarter) * 1000;
  }
}

std::uint64_t TimingMap::MillisecondsAt(std::uint64_t tick, Hint& hint) const {
  if (division_.smpte) {
    // Ticks per second: frames per second times ticks per frame; 29 stands for
    // 29.97 (30000/1001) frames per second.
    const bool dropFrame = division_.framesPerSecond == 29;
    const unsigned __int128 perSecondNum =
        static_cast<unsigned __int128>(dropFrame ? 30000 : division_.framesPerSecond) *
        static_cast<unsigned>(division_.ticksPerFrame);
    const unsigned __int128 perSecondDen = dropFrame ? 1001 : 1;
    // Multiplying before the one division keeps the result exact up to the final rounding. At 25
    // frames of 40 ticks, tick 500 gives 500 * 1000 / 1000 = 500 ms.
    const unsigned __int128 num = static_cast<unsigned __int128>(tick) * 1000 * perSecondDen;
    return static_cast<std::uint64_t>((num + perSecondNum / 2) / perSecondNum);
  }
  const TempoSegment& seg = SegmentAt(tempoSegments_, tick, hint.tempo);
  const unsigned __int128 scaled =
      seg.scaledMicroseconds +
      static_cast<unsigned __int128>(tick - seg.tick) * seg.microsecondsPerQuarter;
  const std::uint64_t perMillisecond = scaledPerMillisecond_;
  // Adding half the divisor turns the truncating division into rounding to the nearest.
  const unsigned __int128 rounded = scaled + perMillisecond / 2;
  if ((rounded >> 64) == 0) {  // the common case, without a 128-bit division
    return static_cast<std::uint64_t>(rounded) / perMillisecond;
  }
  return static_cast<std::uint64_t>(rounded / perMillisecond);
}

Position TimingMap::PositionAt(std::uint64_t tick, Hint& hint) const {
  if (division_.smpte) {
    const auto perFrame = static_cast<std::uint64_t>(division_.ticksPerFrame);
    return {tick / perFrame, 0, tick % perFrame};
  }
  // With 480 ticks a beat and 4/4 from tick 0, tick 2500 is 580 ticks into the second bar, which
  // gives 2:2:100.
  const MeterSegment& seg = SegmentAt(meterSegments_, tick, hint.meter);
  const std::uint64_t elapsed = tick - seg.tick;
  const std::uint64_t inBar = elapsed % seg.ticksPerBar;
  return {seg.bar + elapsed / seg.ticksPerBar, inBar / seg.ticksPerBeat + 1,
          inBar % seg.ticksPerBeat};
}

}  // namespace notarex::midi
