#include "tools/notarex/midi/note_durations.h"

#include <algorithm>
#include <bit>

namespace notarex::midi {

namespace {

constexpr std::size_t kFirstRing = 256;

}  // namespace

NoteDurations::NoteDurations(std::size_t maxWaiting)
    : maxWaiting_(std::bit_ceil(std::max<std::size_t>(maxWaiting, 1))) {}

void NoteDurations::Grow() {
  const std::size_t size = ring_.empty() ? std::min(kFirstRing, maxWaiting_) : ring_.size() * 2;
  std::vector<Waiting> grown(size);
  for (std::uint64_t seq = head_; seq != tail_; ++seq) {
    grown[seq & (size - 1)] = At(seq);
  }
  ring_.swap(grown);
}

void NoteDurations::Start(const MidiEvent& event) {
  const std::size_t key = KeyOf(event);
  const std::uint64_t seq = tail_++;
  At(seq) = {event.tick, 0, kNone, static_cast<std::uint16_t>(key), event.data2, false};
  KeyState& state = keys_[key];
  if (state.lastSounding == kNone) {
    state.firstSounding = seq;
  } else {
    At(state.lastSounding).nextOfKey = seq;
  }
  state.lastSounding = seq;
  ++sounding_;
}

bool NoteDurations::EndOldest(std::size_t key, std::uint64_t tick) {
  KeyState& state = keys_[key];
  if (state.firstSounding == kNone) {
    return false;  // nothing sounds on this key: the end is ignored
  }
  Waiting& w = At(state.firstSounding);
  w.end = tick;
  w.ended = true;
  state.firstSounding = w.nextOfKey;
  if (state.firstSounding == kNone) {
    state.lastSounding = kNone;
  }
  --sounding_;
  return true;
}

void NoteDurations::LookAhead(const TrackEventReader& reader, std::uint64_t trackEnd) {
  ++lookAheads_;
  // The ends that earlier look-aheads took come first, for notes already handed out.
  std::array<std::uint64_t, kKeys> skip;
  for (std::size_t k = 0; k < kKeys; ++k) {
    skip[k] = keys_[k].endsTaken;
  }
  TrackEventReader ahead = reader;
  MidiEvent event;
  while (sounding_ > 0 && ahead.Next(event)) {
    if (!IsNoteEnd(event)) {
      continue;  // later starts come after every waiting note of their key
    }
    const std::size_t key = KeyOf(event);
    if (skip[key] > 0) {
      --skip[key];
    } else if (EndOldest(key, event.tick)) {
      ++keys_[key].endsTaken;
    }
  }
  EndAllAt(trackEnd);
}

void NoteDurations::EndAllAt(std::uint64_t trackEnd) {
  for (std::uint64_t seq = head_; seq != tail_ && sounding_ > 0; ++seq) {
    Waiting& w = At(seq);
    if (!w.ended) {
      EndOldest(w.key, trackEnd);
    }
  }
}

bool NoteDurations::Abandon() {
  keys_.fill(KeyState{});
  head_ = tail_ = 0;
  sounding_ = 0;
  return false;
}

}  // namespace notarex::midi
