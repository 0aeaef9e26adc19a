#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

// Pairs the notes of one track before they are written, so that every note can be
// written when its start is read, whatever sounds around it.
//
// Pairing: a note end (note-off, or note-on with velocity 0) ends the oldest sounding
// note of its key (channel and pitch), first in, first out; an end with no sounding
// note is ignored; a note that no end reaches lasts to the end of the track. So the
// n-th matched end of a key belongs to the n-th start of that key, and per key only the
// end ticks need keeping, in order: each as its distance from the key's previous end,
// a variable-length number of 7 bits a byte (about 1 to 3 bytes a note), in chunks of
// one shared pool. Memory grows with the number of notes that end, never with how many
// notes sound at once.
//
// Use: for each track, Record... for every start and end event in file order, then
// FinishTrack, which keeps the track's pairing; later, Replay with what FinishTrack
// gave, and EndOf(key) for every start of that track, in the same order.

namespace notarex::midi {

class NoteDurations {
 public:
  static constexpr std::size_t kKeys = 16 * 128;
  static std::size_t Key(std::uint8_t channel, std::uint8_t pitch) {
    return std::size_t{channel} * 128 + pitch;
  }

  // A piece of one key's end ticks; a key's chunks form a list.
  static constexpr std::size_t kChunkBytes = 56;
  struct Chunk {
    std::uint8_t bytes[kChunkBytes];
    Chunk* next;
  };
  // Where one key's end ticks of one track are kept.
  struct KeyRecord {
    std::uint16_t key;
    Chunk* firstChunk;
    std::uint64_t ends;
  };
  using TrackRecord = std::vector<KeyRecord>;

  NoteDurations();

  // Forgets every track recorded so far and frees their memory.
  void Clear();
  // The memory that the recorded end ticks take, in bytes.
  std::size_t bytesHeld() const { return pool_.size() * sizeof(Chunk); }

  void RecordStart(std::size_t key);
  void RecordEnd(std::size_t key, std::uint64_t tick);
  // Ends the recording of a track; the result is for Replay.
  TrackRecord FinishTrack();

  // Starts handing out the end ticks of a recorded track; a note that no end reaches
  // ends at `trackEnd`.
  void Replay(const TrackRecord& track, std::uint64_t trackEnd);
  // The end tick of the next start of `key`.
  std::uint64_t EndOf(std::size_t key);

 private:
  struct KeyState {
    std::uint64_t sounding = 0;  // starts not yet matched by an end
    std::uint64_t ends = 0;      // matched ends recorded
    std::uint64_t lastEnd = 0;   // tick of the last recorded (or replayed) end
    std::uint64_t replayed = 0;  // ends handed out by EndOf
    Chunk* firstChunk = nullptr;
    Chunk* chunk = nullptr;    // the chunk being written, then the one being read
    std::uint32_t offset = 0;  // position in `chunk`
    bool used = false;
  };

  KeyState& Use(std::size_t key);
  void ForgetKeys();
  void Push(KeyState& state, std::uint8_t byte);
  std::uint8_t Pull(KeyState& state);

  std::array<KeyState, kKeys> keys_;
  std::vector<std::uint16_t> used_;
  std::deque<Chunk> pool_;  // grows at its end only, so the chunks never move
  std::uint64_t trackEnd_ = 0;
};

}  // namespace notarex::midi
