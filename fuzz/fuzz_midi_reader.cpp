// libFuzzer target over the converter's MIDI reader and .mus writer: any input must
// be read or refused without a crash, a hang or memory beyond a bound of its size, and
// what is written must be a .mus text that holds to its format (MusOutputCheck); a
// refused input writes nothing.
// An input is one byte that chooses the note-name style (its value modulo 3: Italian,
// English, German) and then the MIDI file, so that each input is written and checked
// once, in one style, and every style gets its share (fuzz/cut_seeds.py gives the seeds
// that byte). A finding's MIDI file is the input without its first byte.
// Dictionary: fuzz/fuzz_midi_reader.dict.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/notarex/midi/byte_sink.h"
#include "tools/notarex/midi/midi_reader.h"
#include "tools/notarex/midi/mus_writer.h"
#include "tools/notarex/midi/track_event_reader.h"
#include "tools/notarex/mus_check/mus_output_check.h"

namespace {

constexpr notarex::midi::NoteNameStyle kStyles[] = {notarex::midi::NoteNameStyle::Italian,
                                                    notarex::midi::NoteNameStyle::English,
                                                    notarex::midi::NoteNameStyle::German};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace notarex::midi;
  if (size == 0) {
    return 0;
  }
  const NoteNameStyle style = kStyles[data[0] % 3];
  const ReadResult read = ReadMidiFile(Bytes(data + 1, size - 1));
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
    return 0;
  }
  const std::string fault = check.Finish();
  if (!fault.empty()) {
    std::fprintf(stderr, "style %d: %s\n", static_cast<int>(style), fault.c_str());
    __builtin_trap();
  }
  return 0;
}
