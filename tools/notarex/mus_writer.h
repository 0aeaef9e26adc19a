#pragma once

#include <string>

#include "byte_sink.h"
#include "midi_file.h"
#include "note_names.h"

// Writes the .mus text of a MIDI file (the format is described in docs/mus-format.md).
//
// The tracks are read twice: once to check every event and to gather the tempo and
// time-signature map, the track names, and the notes that never end; then to write.
// Nothing is written when the first pass finds an error. Notes are paired first-in,
// first-out per channel and pitch and written in the order of their starts; a note
// that no end event reaches lasts to the end of its track. A note line waits in memory
// only while an earlier note still sounds and will end later, so memory stays small
// for ordinary music; its bound is the number of notes that start while one note sounds.

namespace notarex::midi {

struct MusOptions {
  std::string sourceName;  // the input's file name, as the header states it
  NoteNameStyle style = NoteNameStyle::English;
};

// False with `error` when the file cannot be converted or the sink fails.
bool WriteMus(const MidiFile& file, const MusOptions& options, ByteSink& sink, std::string& error);

}  // namespace notarex::midi
