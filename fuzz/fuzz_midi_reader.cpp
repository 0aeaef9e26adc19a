// libFuzzer target over the converter's MIDI reader and .mus writer: any input must
// be read or refused without a crash, a hang or memory beyond a bound of its size.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/notarex/byte_sink.h"
#include "tools/notarex/midi_reader.h"
#include "tools/notarex/mus_writer.h"
#include "tools/notarex/track_event_reader.h"

namespace {

// Counts the output instead of keeping it, so that large outputs cost no memory.
class CountingSink final : public notarex::midi::ByteSink {
 public:
  bool Write(std::string_view bytes) override {
    size += bytes.size();
    return true;
  }
  std::size_t size = 0;
};

}  // namespace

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
  for (const NoteNameStyle style : {NoteNameStyle::Italian, NoteNameStyle::German}) {
    CountingSink sink;
    const MusResult written = WriteMus(read.file, MusOptions{"fuzz.mid", style}, sink);
    if (written.ok == !written.error.empty()) {
      __builtin_trap();
    }
  }
  return 0;
}
