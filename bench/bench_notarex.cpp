// In-memory speed of the converter's parts on the committed real MIDI files: reading
// every event, pairing the notes (in the full window, and in a window of 64 notes that
// makes the look-ahead for the ends run), and writing the whole .mus text (to a sink
// that only counts), also of one file of about 5 MB with helper threads.
// The end-to-end comparison with midicsv is bench/notarex_vs_midicsv.py.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tools/notarex/midi/byte_sink.h"
#include "tools/notarex/midi/midi_reader.h"
#include "tools/notarex/midi/mus_writer.h"
#include "tools/notarex/midi/note_durations.h"
#include "tools/notarex/midi/track_event_reader.h"
#include "tools/notarex/program/file_bytes.h"

namespace {

using namespace notarex::midi;
using notarex::program::FileBytes;
using notarex::program::ReadFileBytes;

// Takes the finished text without keeping it, so the timings hold no cost of storing or writing
// the output.
class CountingSink final : public ByteSink {
 public:
  // Reports success for every block, so the writer meets no sink failure and produces its full
  // output.
  bool Write(std::string_view bytes) override {
    size += bytes.size();
    return true;
  }
  // A plain counter without a lock: it is right only while calls to Write on one sink do not
  // overlap.
  std::size_t size = 0;
};

// The first call reads the files from disk; later calls return the same vector, which lives until
// the program ends. The folder is found from this source file's path as compiled in, so the source
// tree must still be there at run time, and a missing folder makes the iterator throw. The
// extension is compared exactly: "a.MID" is passed over.
const std::vector<FileBytes>& RealFiles() {
  static const std::vector<FileBytes> files = [] {
    std::vector<FileBytes> loaded;
    const auto folder = std::filesystem::path(__FILE__).parent_path() / ".." / "tests" / "data";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".mid") {
        loaded.push_back(ReadFileBytes(entry.path().string()));
      }
    }
    return loaded;
  }();
  return files;
}

// The input bytes of one pass over all files, headers included; the byte rates below multiply it
// by the iterations.
std::size_t TotalSize() {
  std::size_t total = 0;
  for (const FileBytes& f : RealFiles()) {
    total += f.size;
  }
  return total;
}

void BM_ReadAllEvents(benchmark::State& state) {
  for (auto _ : state) {
    std::uint64_t events = 0;
    for (const FileBytes& f : RealFiles()) {
      const ReadResult read = ReadMidiFile(f.bytes());
      for (const TrackChunk& track : read.file.tracks) {
        TrackEventReader reader(track);
        MidiEvent e;
        while (reader.Next(e)) {
          ++events;
        }
      }
    }
    // Uses the count, so the compiler cannot drop the reading as work without a result.
    benchmark::DoNotOptimize(events);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalSize()));
}
BENCHMARK(BM_ReadAllEvents);

// Arg: the window of waiting notes.
void BM_PairNotes(benchmark::State& state) {
  // Built once before the timed loop and used for every track, so its construction is not
  // measured.
  NoteDurations durations(static_cast<std::size_t>(state.range(0)));
  std::uint64_t lookAheads = 0;
  for (auto _ : state) {
    std::uint64_t notes = 0;
    for (const FileBytes& f : RealFiles()) {
      const ReadResult read = ReadMidiFile(f.bytes());
      for (const TrackChunk& track : read.file.tracks) {
        TrackEventReader reader(track);
        MidiEvent e;
        // Reads the track to its end for the reader's state alone: ForEachNote needs the final
        // tick, and failed() can only speak for the whole track after this.
        while (reader.Next(e)) {
        }
        if (reader.failed()) {
          continue;
        }
        // Summing the lengths makes the result depend on both ends of every note.
        durations.ForEachNote(track, reader.tick(), [&notes](const NoteDurations::Note& n) {
          notes += n.end - n.start;
          return true;
        });
        // Added after each track, so lookAheads() has to count the latest ForEachNote call alone;
        // a running total would be added again and again.
        lookAheads += durations.lookAheads();
      }
    }
    benchmark::DoNotOptimize(notes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalSize()));
  state.counters["look_aheads"] =
      benchmark::Counter(static_cast<double>(lookAheads), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PairNotes)->Arg(NoteDurations::kDefaultMaxWaiting)->Arg(64);

void BM_WriteMus(benchmark::State& state) {
  // The registered arguments 0, 1 and 2 are cast unchecked, so they must stay values of
  // NoteNameStyle.
  const auto style = static_cast<NoteNameStyle>(state.range(0));
  std::size_t written = 0;
  for (auto _ : state) {
    for (const FileBytes& f : RealFiles()) {
      const ReadResult read = ReadMidiFile(f.bytes());
      CountingSink sink;
      WriteMus(read.file, MusOptions{"bench.mid", style}, sink);
      written += sink.size;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalSize()));
  // `written` grows over all iterations, so the input is multiplied by them too: 2 passes over
  // 1,000 bytes that write 5,000 each give 10,000 / 2,000 = 5.
  state.counters["output_per_input"] =
      static_cast<double>(written) / static_cast<double>(state.iterations() * TotalSize());
}
BENCHMARK(BM_WriteMus)->Arg(0)->Arg(1)->Arg(2);

// One format 1 file of every committed track, 40 times over (about 5 MB).
const std::vector<std::uint8_t>& LargeFile() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> tracks;
    std::size_t count = 0;
    for (int copy = 0; copy < 40; ++copy) {
      for (const FileBytes& f : RealFiles()) {
        const ReadResult read = ReadMidiFile(f.bytes());
        for (const TrackChunk& track : read.file.tracks) {
          // The chunk length goes out as four bytes, highest first: 300 becomes 0, 0, 1, 44.
          const std::uint32_t size = static_cast<std::uint32_t>(track.data.size());
          const std::uint8_t head[] = {'M',
                                       'T',
                                       'r',
                                       'k',
                                       static_cast<std::uint8_t>(size >> 24),
                                       static_cast<std::uint8_t>(size >> 16),
                                       static_cast<std::uint8_t>(size >> 8),
                                       static_cast<std::uint8_t>(size)};
          tracks.insert(tracks.end(), std::begin(head), std::end(head));
          tracks.insert(tracks.end(), track.data.begin(), track.data.end());
          ++count;
        }
      }
    }
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    // The header has two bytes for the track count, highest first: 400 becomes 1 and 144. Above
    // 65,535 tracks the count would no longer fit.
    file.push_back(static_cast<std::uint8_t>(count >> 8));
    file.push_back(static_cast<std::uint8_t>(count));
    file.push_back(0x01);  // 480 ticks a quarter note
    file.push_back(0xE0);
    file.insert(file.end(), tracks.begin(), tracks.end());
    return file;
  }();
  return bytes;
}

// Arg: helper threads beside the calling one. Timed on the wall clock, as threads work.
void BM_WriteMusLargeFile(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = LargeFile();
  // Read once, outside the loop, so unlike BM_WriteMus this times the writing alone.
  const ReadResult read = ReadMidiFile(Bytes(bytes.data(), bytes.size()));
  if (!read.ok) {
    state.SkipWithError(read.error.c_str());
    return;
  }
  MusOptions options{"large.mid", NoteNameStyle::English};
  options.helpers = static_cast<unsigned>(state.range(0));
  std::size_t written = 0;
  for (auto _ : state) {
    CountingSink sink;
    WriteMus(read.file, options, sink);
    // Assigned, not added: the counter below tells the output of one pass, in units of 1,000,000
    // bytes.
    written = sink.size;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["output_MB"] = static_cast<double>(written) / 1e6;
}
BENCHMARK(BM_WriteMusLargeFile)
    ->Arg(0)
    ->Arg(1)
    ->Arg(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main(), so it stands outside the unnamed namespace.
BENCHMARK_MAIN();
