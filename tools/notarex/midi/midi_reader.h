#pragma once

#include <string>

#include "tools/notarex/midi/midi_file.h"

// Reads the chunk structure of a Standard MIDI File (format 0, 1 or 2), bare or
// wrapped in a RIFF "RMID" file. The events themselves are read by TrackEventReader.

namespace notarex::midi {

struct ReadResult {
  bool ok = false;
  MidiFile file;      // valid when ok
  std::string error;  // what is wrong, when not ok
};

// `bytes` must outlive the result: the tracks are views into it. Never allocates
// from a length field; the track list grows only with chunks actually present.
ReadResult ReadMidiFile(Bytes bytes);

// For ReadFileBytes: why a file whose first bytes are `head` cannot be a MIDI file
// (neither "MThd" nor "RIFF" with "RMID" nor a shorter beginning of these), or empty.
// The messages are those that ReadMidiFile gives for the same file.
std::string CheckMidiSignature(Bytes head);

}  // namespace notarex::midi
