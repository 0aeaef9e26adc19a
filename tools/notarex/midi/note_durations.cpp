/*
 * Keeps the window of waiting notes as a ring indexed by sequence number, with a linked list per
 * key through the notes still sounding. Start appends to both, EndOldest unlinks the front of a
 * key's list, and LookAhead gives every waiting note its end when the window cannot grow.
 */
#include "tools/notarex/midi/note_durations.h"

#include <algorithm>
#include <bit>

namespace notarex::midi {

namespace {

constexpr std::size_t kFirstRing = 64;

}  // namespace

// Rounded up to a power of two because At masks with the ring size: 1000 becomes 1024.
NoteDurations::NoteDurations(std::size_t maxWaiting)
    : maxWaiting_(std::bit_ceil(std::max<std::size_t>(maxWaiting, 1))) {}

void NoteDurations::Grow() {
  const std::size_t size = ring_.empty() ? std::min(kFirstRing, maxWaiting_) : ring_.size() * 2;
  std::vector<Waiting, LineAligned<Waiting>> grown(size);
  for (Seq seq = head_; seq != tail_; ++seq) {
    // Notes keep their sequence numbers, so the `nextOfKey` links stay valid; growing from 64 to
    // 128 moves note 70 from slot 6 to slot 70.
    grown[seq & (size - 1)] = At(seq);
  }
  ring_.swap(grown);
}

void NoteDurations::Start(const MidiEvent& event) {
  const std::size_t key = KeyOf(event);
  const Seq seq = tail_++;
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
  std::erase_if(keysWithEndsTaken_,
                [this](std::uint16_t key) { return keys_[key].endsTaken == 0; });
  // The copied reader meets these ends again, and they must not end a second note.
  for (const std::uint16_t key : keysWithEndsTaken_) {
    skip_[key] = keys_[key].endsTaken;
  }
  TrackEventReader ahead = reader;
  MidiEvent event;
  while (sounding_ > 0 && ahead.NextNote(event)) {
    if (!IsNoteEnd(event)) {
      continue;  // later starts come after every waiting note of their key
    }
    const std::size_t key = KeyOf(event);
    if (skip_[key] > 0) {
      --skip_[key];
    } else if (EndOldest(key, event.tick)) {
      if (keys_[key].endsTaken++ == 0) {
        keysWithEndsTaken_.push_back(static_cast<std::uint16_t>(key));
      }
    }
  }
  for (const std::uint16_t key : keysWithEndsTaken_) {
    skip_[key] = 0;
  }
  // Notes still sounding have no end in the track, so afterwards the whole window can be handed
  // out.
  EndAllAt(trackEnd);
}

void NoteDurations::EndAllAt(std::uint64_t trackEnd) {
  for (Seq seq = head_; seq != tail_ && sounding_ > 0; ++seq) {
    Waiting& w = At(seq);
    if (!w.ended) {
      // Going from the oldest note on, the oldest sounding note of this key is `w` itself.
      EndOldest(w.key, trackEnd);
    }
  }
}

bool NoteDurations::Abandon() {
  // ForEachNote does not reset the key states, so leftovers would corrupt the next track.
  keys_.fill(KeyState{});
  keysWithEndsTaken_.clear();
  head_ = tail_ = 0;
  sounding_ = 0;
  return false;
}

}  // namespace notarex::midi
