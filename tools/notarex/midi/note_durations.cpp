#include "tools/notarex/midi/note_durations.h"

namespace notarex::midi {

NoteDurations::NoteDurations() = default;

void NoteDurations::ForgetKeys() {
  for (const std::uint16_t key : used_) {
    keys_[key] = KeyState{};
  }
  used_.clear();
}

void NoteDurations::Clear() {
  ForgetKeys();
  pool_ = {};
}

NoteDurations::TrackRecord NoteDurations::FinishTrack() {
  TrackRecord track;
  for (const std::uint16_t key : used_) {
    const KeyState& state = keys_[key];
    if (state.ends > 0) {
      track.push_back({key, state.firstChunk, state.ends});
    }
  }
  ForgetKeys();
  return track;
}

NoteDurations::KeyState& NoteDurations::Use(std::size_t key) {
  KeyState& state = keys_[key];
  if (!state.used) [[unlikely]] {
    state.used = true;
    used_.push_back(static_cast<std::uint16_t>(key));
  }
  return state;
}

void NoteDurations::RecordStart(std::size_t key) {
  ++Use(key).sounding;
}

void NoteDurations::RecordEnd(std::size_t key, std::uint64_t tick) {
  KeyState& state = keys_[key];
  if (state.sounding == 0) {
    return;  // nothing sounds on this key: the end is ignored
  }
  --state.sounding;
  ++state.ends;
  std::uint64_t distance = tick - state.lastEnd;
  state.lastEnd = tick;
  while (distance >= 0x80) {
    Push(state, static_cast<std::uint8_t>(0x80 | (distance & 0x7F)));
    distance >>= 7;
  }
  Push(state, static_cast<std::uint8_t>(distance));
}

void NoteDurations::Push(KeyState& state, std::uint8_t byte) {
  if (state.chunk == nullptr || state.offset == kChunkBytes) [[unlikely]] {
    Chunk* fresh = &pool_.emplace_back();
    fresh->next = nullptr;
    if (state.chunk == nullptr) {
      state.firstChunk = fresh;
    } else {
      state.chunk->next = fresh;
    }
    state.chunk = fresh;
    state.offset = 0;
  }
  state.chunk->bytes[state.offset++] = byte;
}

void NoteDurations::Replay(const TrackRecord& track, std::uint64_t trackEnd) {
  ForgetKeys();
  trackEnd_ = trackEnd;
  for (const KeyRecord& record : track) {
    KeyState& state = Use(record.key);
    state.ends = record.ends;
    state.firstChunk = record.firstChunk;
    state.chunk = record.firstChunk;
  }
}

std::uint8_t NoteDurations::Pull(KeyState& state) {
  if (state.offset == kChunkBytes) [[unlikely]] {
    state.chunk = state.chunk->next;
    state.offset = 0;
  }
  return state.chunk->bytes[state.offset++];
}

std::uint64_t NoteDurations::EndOf(std::size_t key) {
  KeyState& state = keys_[key];
  if (state.replayed == state.ends) {
    return trackEnd_;  // no end reaches this start
  }
  ++state.replayed;
  std::uint64_t distance = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t byte = Pull(state);
    distance |= std::uint64_t{byte & 0x7FU} << shift;
    if (byte < 0x80) {
      break;
    }
  }
  state.lastEnd += distance;
  return state.lastEnd;
}

}  // namespace notarex::midi
