// libFuzzer target over the converter's MIDI reader and .mus writer: any input must
// be read or refused without a crash, a hang or memory beyond a bound of its size, and
// what is written must be a .mus text that holds to its format (MusOutputCheck); a
// refused input writes nothing.
// An input is one byte that chooses the note-name style (its value modulo the number of
// styles, in kNoteNameStyles' order: Italian, English, German) and then the MIDI file, so that each
// input is written and checked once, in one style, and every style gets its share
// (fuzz/cut_seeds.py gives the seeds that byte). A finding's MIDI file is the input without its
// first byte. Each track that reads without an error is also paired in a window of 64 notes, which
// makes the look-ahead for the ends run whenever 64 notes wait behind one: it must hand out the
// same notes as the full window.
// An input whose size is a multiple of 8 is also written in pieces of 1 to 5 notes, and
// one whose size is a multiple of 256 by a helper thread beside the calling one too (the
// tracks then surveyed by two threads, the note lines written by whichever is free): the
// same bytes, verdict and warnings as in one piece must come out. (Threads only now and
// then: under the sanitizers starting one costs as much as a hundred inputs.)
// One input in 1,024 (512 bytes past a multiple of 1,024) is also converted from files as
// a run of the program converts them: the MIDI file, its first half and the file again,
// in a scratch folder, by two and by eight workers at once (OrderedConversions) and one
// after the other (ConvertFile): the same results and the same .mus files must come out.
// Dictionary: fuzz/fuzz_midi_reader.dict.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/notarex/midi/byte_sink.h"
#include "tools/notarex/midi/midi_reader.h"
#include "tools/notarex/midi/mus_writer.h"
#include "tools/notarex/midi/note_durations.h"
#include "tools/notarex/midi/track_event_reader.h"
#include "tools/notarex/mus_check/mus_output_check.h"
#include "tools/notarex/program/convert_file.h"
#include "tools/notarex/program/ordered_conversions.h"
#include "tools/notarex/program/program_io.h"

namespace {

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

// A folder of this process's own for the conversions from files, made once and removed
// with the process.
const notarex::testing::TempFolder& ScratchFolder() {
  static const notarex::testing::TempFolder folder;
  return folder;
}

// The scratch folder as the working folder, where the outputs go, while it lives.
class InScratchFolder {
 public:
  InScratchFolder() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(notarex::testing::PathOf(ScratchFolder().Folder()));
  }
  ~InScratchFolder() { std::filesystem::current_path(previous_); }
  InScratchFolder(const InScratchFolder&) = delete;
  InScratchFolder& operator=(const InScratchFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

struct FileRun {
  std::size_t converters = 0;  // files converted at once by threads
  std::vector<notarex::program::ConvertResult> results;
  std::vector<std::optional<std::string>> outputs;  // none where no .mus was left
};

constexpr std::array<const char*, 3> kRunInputs = {"a.mid", "b.mid", "c.mid"};

// Takes the results in input order, as the program does, then the .mus files left.
FileRun ConvertFromFiles(notarex::midi::NoteNameStyle style, unsigned workers) {
  const std::vector<std::string> inputs(kRunInputs.begin(), kRunInputs.end());
  FileRun run;
  const InScratchFolder inScratch;
  if (workers == 1) {
    for (const std::string& input : inputs) {
      run.results.push_back(notarex::program::ConvertFile(input, style));
    }
  } else {
    notarex::program::OrderedConversions conversions(inputs, style, workers);
    run.converters = conversions.converters();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      run.results.push_back(conversions.Take(i));
    }
  }
  for (const notarex::program::ConvertResult& result : run.results) {
    const std::string output = ScratchFolder() / result.outputName;
    run.outputs.push_back(std::filesystem::exists(notarex::testing::PathOf(output))
                              ? std::optional<std::string>(notarex::testing::ReadFile(output))
                              : std::nullopt);
    std::filesystem::remove(notarex::testing::PathOf(output));
  }
  return run;
}

bool SameResults(const FileRun& a, const FileRun& b) {
  if (a.results.size() != b.results.size() || a.outputs != b.outputs) {
    return false;
  }
  for (std::size_t i = 0; i < a.results.size(); ++i) {
    const notarex::program::ConvertResult& x = a.results[i];
    const notarex::program::ConvertResult& y = b.results[i];
    if (x.ok != y.ok || x.outputName != y.outputName || x.error != y.error ||
        x.warnings != y.warnings) {
      return false;
    }
  }
  return true;
}

// The MIDI file, its first half and the file again, converted by two, by eight workers and
// by one.
void CompareWorkers(const std::uint8_t* midi, std::size_t size,
                    notarex::midi::NoteNameStyle style) {
  const std::size_t sizes[] = {size, size / 2, size};
  for (std::size_t i = 0; i < kRunInputs.size(); ++i) {
    ScratchFolder().Write(kRunInputs[i],
                          std::string(reinterpret_cast<const char*>(midi), sizes[i]));
  }
  const FileRun sequential = ConvertFromFiles(style, 1);
  // Two workers: fewer than the files; eight: one a file, and the rest left over.
  for (const unsigned workers : {2U, 8U}) {
    const FileRun atOnce = ConvertFromFiles(style, workers);
    if (atOnce.converters < 2 && !notarex::program::MemoryIsLimited()) {
      std::fprintf(stderr, "the files were not converted at once by %u workers\n", workers);
      __builtin_trap();
    }
    if (!SameResults(sequential, atOnce)) {
      std::fprintf(stderr, "%u workers did not convert as one after the other does\n", workers);
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace notarex::midi;
  if (size == 0) {
    return 0;
  }
  const NoteNameStyle style = kNoteNameStyles[data[0] % kNoteNameStyles.size()].style;
  if (size % 1024 == 512) {
    CompareWorkers(data + 1, size - 1, style);
  }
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
    splitOptions.helpers = size % 256 == 0 ? 1 + size / 256 % 3 : 0;  // 0 to 3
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
