#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/notarex/midi/byte_sink.h"
#include "tools/notarex/midi/midi_file.h"
#include "tools/notarex/midi/note_names.h"
#include "tools/notarex/midi/note_text_pipeline.h"

// Writes the .mus text of a MIDI file (the format is described in docs/mus-format.md).
//
// A first pass over all tracks checks every event and gathers the tempo and
// time-signature map, the track names and the note counts; nothing is written when it
// finds an error. The second pass reads each track once more, pairs its notes as they
// come (NoteDurations) and writes them in the order of their starts, the note lines
// written by helper threads when asked (NoteTextPipeline). Memory beyond the input: the
// maps, the window of notes waiting for their ends (at most 6 MB, and 9 MB while it
// grows to that), whatever the notes, and a few pieces of text (about 1.6 MB each).

namespace notarex::midi {

struct MusOptions {
  std::string sourceName;  // the input's file name, as the header states it
  NoteNameStyle style = NoteNameStyle::English;
  // Threads that write note lines beside the calling thread (NoteTextPipeline); the
  // bytes are the same whatever the number.
  unsigned helpers = 0;
  std::size_t notesPerPiece = NoteTextPipeline::kDefaultNotesPerPiece;  // tests make it small
};

struct MusResult {
  bool ok = false;
  std::string error;                  // why nothing (or not all) was written, when not ok
  std::vector<std::string> warnings;  // tolerated defects of the events
};

MusResult WriteMus(const MidiFile& file, const MusOptions& options, ByteSink& sink);

}  // namespace notarex::midi
