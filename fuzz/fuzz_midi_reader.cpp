// libFuzzer target over the converter's MIDI reader and .mus writer: any input must
// be read or refused without a crash, a hang or memory beyond a bound of its size, and
// what is written must be a .mus text that holds to its format (MusOutputCheck); a
// refused input writes nothing.
// An input is one byte that chooses the note-name style (its value modulo 3: Italian,
// English, German) and then the MIDI file, so that each input is written and checked
// once, in one style, and every style gets its share (fuzz/cut_seeds.py gives the seeds
// that byte). A finding's MIDI file is the input without its first byte.
// Each track that reads without an error is also paired in a window of 64 notes, which
// makes the look-ahead for the ends run whenever 64 notes wait behind one: it must hand out the
// same notes as the full window.
// An input whose size is a multiple of 8 is also written in pieces of 1 to 5 notes, and
// one whose size is a multiple of 256 by a helper thread beside the calling one too (the
// tracks then surveyed by two threads, the note lines written by whichever is free): the
// same bytes, verdict and warnings as in one piece must come out. (Threads only now and
// then: under the sanitizers starting one costs as much as a hundred inputs.)
// Dictionary: fuzz/fuzz_midi_reader.dict.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/notarex/midi/byte_sink.h"
#include "tools/notarex/midi/midi_reader.h"
#include "tools/notarex/midi/mus_writer.h"
#include "tools/notarex/midi/note_durations.h"
#include "tools/notarex/midi/track_event_reader.h"
#include "tools/notarex/mus_check/mus_output_check.h"

namespace {

constexpr notarex::midi::NoteNameStyle kStyles[] = {notarex::midi::NoteNameStyle::Italian,
                                                    notarex::midi::NoteNameStyle::English,
                                                    notarex::midi::NoteNameStyle::German};

// The notes of a track in the order handed out, folded into one number.
std::uint64_t NotesDigest(notarex::midi::NoteDurations& durations,
                          const notarex::midi::TrackChunk& track, std::uint64_t trackEnd) {
  std::uint64_t digest = 14695981039346656037ULL;
  const auto fold = [&digest](std::uint64_t value) {
    digest = (digest ^ value) * 1099511628211ULL;
  };
  durations.ForEachNote(track, trackEnd, [&](const notarex::midi::NoteDurations::Note& n) {
    fold(n.start);
    fold(n.end);
    fold((std::uint64_t{n.channel} << 16) | (std::uint64_t{n.pitch} << 8) | n.velocity);
    return true;
  });
  return digest;
}

// Folds the bytes written into one number, and hands them on to `next` when there is one.
class DigestSink final : public notarex::midi::ByteSink {
 public:
  explicit DigestSink(ByteSink* next = nullptr) : next_(next) {}
  bool Write(std::string_view bytes) override {
    for (const char c : bytes) {
      digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return next_ == nullptr || next_->Write(bytes);
  }
  std::uint64_t digest = 14695981039346656037ULL;

 private:
  ByteSink* next_;
};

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
    if (!reader.failed()) {
      static notarex::midi::NoteDurations wide;
      static notarex::midi::NoteDurations narrow(64);
      // Without a look-ahead both windows take the same steps: only the others compare.
      const std::uint64_t narrowDigest = NotesDigest(narrow, track, reader.tick());
      if (narrow.lookAheads() > 0 && NotesDigest(wide, track, reader.tick()) != narrowDigest) {
        __builtin_trap();
      }
    }
  }
  // The check keeps only the line being written, so that large outputs cost no memory.
  MusOutputCheck check(style);
  const bool alsoSplit = size % 8 == 0;
  DigestSink alone(&check);
  const MusResult written =
      WriteMus(read.file, MusOptions{"fuzz.mid", style},
               alsoSplit ? static_cast<ByteSink&>(alone) : static_cast<ByteSink&>(check));
  if (written.ok == !written.error.empty()) {
    __builtin_trap();
  }
  if (alsoSplit) {
    DigestSink split;
    MusOptions splitOptions{"fuzz.mid", style};
    splitOptions.helpers = size % 256 == 0 ? 1 : 0;
    splitOptions.notesPerPiece = 1 + size / 8 % 5;
    const MusResult splitWritten = WriteMus(read.file, splitOptions, split);
    if (splitWritten.ok != written.ok || splitWritten.error != written.error ||
        splitWritten.warnings != written.warnings || split.digest != alone.digest) {
      std::fprintf(stderr, "written in pieces (%u helpers), not as in one piece\n",
                   splitOptions.helpers);
      __builtin_trap();
    }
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
