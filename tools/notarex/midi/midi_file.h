#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A Standard MIDI File as the reader finds it: the header values and, per track, a
// view of its bytes inside the caller's buffer. Nothing is copied; the events are
// stepped through with TrackEventReader.

namespace notarex::midi {

using Bytes = std::span<const std::uint8_t>;

struct Division {
  bool smpte = false;
  // Metrical time: ticks per quarter note (1 to 32767).
  int ticksPerQuarter = 0;
  // SMPTE time: frames per second (24, 25, 29 for 29.97 drop-frame, 30) and ticks per frame.
  int framesPerSecond = 0;
  int ticksPerFrame = 0;
};

struct TrackChunk {
  Bytes data;                     // the event bytes, clamped to the end of the file
  std::size_t fileOffset = 0;     // offset of the first event byte in the file
  bool clampedToFileEnd = false;  // the declared length ran past the end of the file
};

struct MidiFile {
  int format = 0;  // 0, 1 or 2
  int declaredTracks = 0;
  Division division;
  std::vector<TrackChunk> tracks;
  std::vector<std::string> warnings;  // tolerated defects, worth telling the user
};

}  // namespace notarex::midi
