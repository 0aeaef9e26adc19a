// libFuzzer target over the converter's MIDI reader and .mus writer: any input must
// be read or refused without a crash, a hang or memory beyond a bound of its size, and
// what is written, in each of the three note-name styles, must be a .mus text that holds
// to its format (MusOutputCheck); a refused input writes nothing.
// Dictionary: fuzz/fuzz_midi_reader.dict.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/notarex/midi/byte_sink.h"
#include "tools/notarex/midi/midi_reader.h"
#include "tools/notarex/midi/mus_output_check.h"
#include "tools/notarex/midi/mus_writer.h"
#include "tools/notarex/midi/track_event_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace notarex::midi;
  const ReadResult read = ReadMidiFile(Bytes(data, size));
  if (!read.ok) {
    if (read.error.empty()) {
      __builtin_trap();  // a refusal always says why
    }
    return 0;
  }
  for (const TrackChunk& track : read.file.tracks) {
    TrackEventReader reader(track);
    MidiEvent event;
    std::uint64_t lastTick = 0;
    while (reader.Next(event)) {
      if (event.tick < lastTick || event.payload.size() > track.data.size()) {
        __builtin_trap();
      }
      lastTick = event.tick;
    }
  }
  // The check keeps only the line being written, so that large outputs cost no memory.
  for (const NoteNameStyle style :
       {NoteNameStyle::Italian, NoteNameStyle::English, NoteNameStyle::German}) {
    MusOutputCheck check(style);
    const MusResult written = WriteMus(read.file, MusOptions{"fuzz.mid", style}, check);
    if (written.ok == !written.error.empty()) {
      __builtin_trap();
    }
    if (!written.ok) {
      if (check.size() != 0) {
        std::fprintf(stderr, "%llu bytes written for a refused input: %s\n",
                     static_cast<unsigned long long>(check.size()), written.error.c_str());
        __builtin_trap();
      }
      continue;
    }
    const std::string fault = check.Finish();
    if (!fault.empty()) {
      std::fprintf(stderr, "style %d: %s\n", static_cast<int>(style), fault.c_str());
      __builtin_trap();
    }
  }
  return 0;
}
