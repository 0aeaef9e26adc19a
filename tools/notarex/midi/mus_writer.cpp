#include "tools/notarex/midi/mus_writer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tools/notarex/midi/mus_text.h"
#include "tools/notarex/midi/note_durations.h"
#include "tools/notarex/midi/timing_map.h"
#include "tools/notarex/midi/track_event_reader.h"
#include "tools/notarex/texts/messages.h"

namespace notarex::midi {

namespace {

struct TrackSummary {
  std::string_view name;
  std::uint64_t notes = 0;
  std::uint64_t endTick = 0;
  std::optional<TimingMap> map;  // format 2: the track's own map
};

std::string_view AsText(Bytes bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string TrackError(std::size_t index, const std::string& message) {
  return Format(Tr("track %s: %s"), {std::to_string(index + 1), message});
}

// 2 to the power `power` in decimal, exactly, also beyond 64 bits (the file's
// denominator power is a byte, so at most 2^255).
std::string PowerOfTwo(int power) {
  std::string digits = "1";  // least significant digit first
  for (int i = 0; i < power; ++i) {
    int carry = 0;
    for (char& d : digits) {
      const int doubled = (d - '0') * 2 + carry;
      d = static_cast<char>('0' + doubled % 10);
      carry = doubled / 10;
    }
    if (carry > 0) {
      digits += static_cast<char>('0' + carry);
    }
  }
  return {digits.rbegin(), digits.rend()};
}

// Beats per minute in thousandths, rounded half up.
std::uint64_t MilliBeatsPerMinute(std::uint32_t microsecondsPerQuarter) {
  return (60'000'000'000ULL + microsecondsPerQuarter / 2) / microsecondsPerQuarter;
}

void WriteMaps(MusText& out, const TimingMap& map) {
  for (const TempoChange& t : map.tempos()) {
    out << "tempo: ";
    out.Number(t.tick) << ' ';
    out.At(map, t.tick) << ' ';
    out.Seconds(map.MillisecondsAt(t.tick)) << ' ';
    out.Number(t.microsecondsPerQuarter) << ' ';
    out.Seconds(MilliBeatsPerMinute(t.microsecondsPerQuarter)) << '\n';
  }
  for (const MeterChange& m : map.meters()) {
    out << "time-signature: ";
    out.Number(m.tick) << ' ';
    out.At(map, m.tick) << ' ';
    out.Number(static_cast<std::uint64_t>(m.numerator)) << '/';
    out << PowerOfTwo(m.denominatorPower) << '\n';
  }
}

void WriteHeader(MusText& out, const MidiFile& file, const MusOptions& options) {
  out << "notarex-mus 1\nsource: ";
  out.Quote(options.sourceName) << "\nformat: ";
  out.Number(static_cast<std::uint64_t>(file.format)) << "\ndivision: ";
  const Division& d = file.division;
  if (d.smpte) {
    out << "SMPTE ";
    if (d.framesPerSecond == 29) {
      out << "29.97";
    } else {
      out.Number(static_cast<std::uint64_t>(d.framesPerSecond));
    }
    out << " frames per second, ";
    out.Number(static_cast<std::uint64_t>(d.ticksPerFrame)) << " ticks per frame\n";
  } else {
    out.Number(static_cast<std::uint64_t>(d.ticksPerQuarter)) << " ticks per quarter note\n";
  }
  out << "tracks: ";
  out.Number(file.tracks.size()) << "\nnote-names: " << StyleName(options.style) << " (";
  for (int pc = 0; pc < 12; ++pc) {
    out << (pc == 0 ? "" : " ") << PitchClassName(pc, options.style);
  }
  out << "), scientific octaves, MIDI note 60 = " << NoteName(60, options.style) << '\n';
  out << (d.smpte ? "positions: frame:tick\n" : "positions: bar:beat:tick\n");
  out << "note-columns: start start-seconds channel note duration-ticks duration-seconds "
         "velocity\n";
  if (file.format == 2) {
    out << "tempo-map: per track\n";
  }
}

class NoteLineWriter {
 public:
  NoteLineWriter(MusText& out, NoteNameStyle style) : out_(out) {
    for (std::size_t n = 0; n < names_.size(); ++n) {
      names_[n] = NoteName(static_cast<int>(n), style);
    }
  }

  // Before the notes of each track (whose map may be another).
  void StartTrack() {
    lastStart_ = kNoTick;
    starts_ = {};
    ends_ = {};
  }

  void Write(const TimingMap& map, const NoteDurations::Note& note) {
    // The notes of a chord start together: their common beginning is written again.
    if (note.start != lastStart_) {
      lastStart_ = note.start;
      startMs_ = map.MillisecondsAt(note.start, starts_);
      const std::size_t mark = out_.length();
      out_ << "note: ";
      out_.At(map, note.start, starts_) << ' ';
      out_.Seconds(startMs_) << ' ';
      startText_.assign(out_.Since(mark));
    } else {
      out_ << startText_;
    }
    const std::uint64_t endMs =
        note.end == note.start ? startMs_ : map.MillisecondsAt(note.end, ends_);
    out_.Number(note.channel + 1U) << ' ' << names_[note.pitch] << ' ';
    out_.Number(note.end - note.start) << ' ';
    out_.Seconds(endMs - startMs_) << ' ';
    out_.Number(note.velocity) << '\n';
  }

 private:
  static constexpr std::uint64_t kNoTick = ~std::uint64_t{0};

  MusText& out_;
  std::array<std::string, 128> names_;
  std::uint64_t lastStart_ = kNoTick;
  std::uint64_t startMs_ = 0;
  std::string startText_;
  TimingMap::Hint starts_;
  TimingMap::Hint ends_;
};

// Counts the data bytes read as 127 over all tracks, for one warning per file.
struct ClampedBytes {
  std::uint64_t count = 0;
  std::size_t firstOffset = 0;

  void Add(const TrackEventReader& reader) {
    if (count == 0) {
      firstOffset = reader.firstClampedOffset();
    }
    count += reader.clampedDataBytes();
  }
  std::string Warning() const {
    return Format(TrPlural("%s data byte above 127 read as 127 (the first at offset %s)",
                           "%s data bytes above 127 read as 127 (the first at offset %s)", count),
                  {std::to_string(count), std::to_string(firstOffset)});
  }
};

// What the first pass learns of the whole file before anything is written.
struct FileSurvey {
  std::vector<TrackSummary> summaries;
  std::optional<TimingMap> sharedMap;  // formats 0 and 1: one map for all tracks
};

// Checks the events of track `index`, gathers its name, note count and end, and adds
// its tempo and meter events to `builder`. False, with the reason in `result.error`,
// when an event is broken.
bool SurveyTrack(const MidiFile& file, std::size_t index, TimingMapBuilder& builder,
                 TrackSummary& summary, ClampedBytes& clamped, MusResult& result) {
  TrackEventReader reader(file.tracks[index]);
  bool named = false;
  MidiEvent event;
  while (reader.Next(event)) {
    if (IsNoteStart(event)) {
      ++summary.notes;
    } else if (event.kind == EventKind::Meta) {
      builder.Add(event);
      if (!named && event.metaType == meta::kTrackName) {
        summary.name = AsText(event.payload);
        named = true;
      }
    }
  }
  if (reader.failed()) {
    result.error = TrackError(index, reader.error());
    return false;
  }
  summary.endTick = reader.tick();
  clamped.Add(reader);
  if (reader.bytesAfterEnd() > 0) {
    result.warnings.push_back(TrackError(
        index,
        Format(TrPlural("%s byte after the end-of-track event not read",
                        "%s bytes after the end-of-track event not read", reader.bytesAfterEnd()),
               {std::to_string(reader.bytesAfterEnd())})));
  }
  return true;
}

// First pass: checks every event, gathers names, note counts and the maps. False, with
// the reason in `result.error`, when a track is broken; nothing has been written then.
bool SurveyFile(const MidiFile& file, FileSurvey& survey, MusResult& result) {
  survey.summaries.resize(file.tracks.size());
  TimingMapBuilder shared;
  ClampedBytes clamped;
  for (std::size_t i = 0; i < file.tracks.size(); ++i) {
    TrackSummary& summary = survey.summaries[i];
    if (file.format == 2) {
      TimingMapBuilder own;
      if (!SurveyTrack(file, i, own, summary, clamped, result)) {
        return false;
      }
      summary.map.emplace(file.division, std::move(own.tempos), std::move(own.meters));
    } else if (!SurveyTrack(file, i, shared, summary, clamped, result)) {
      return false;
    }
  }
  if (clamped.count > 0) {
    result.warnings.insert(result.warnings.begin(), clamped.Warning());
  }
  if (file.format != 2) {
    survey.sharedMap.emplace(file.division, std::move(shared.tempos), std::move(shared.meters));
  }
  return true;
}

// Writes the section of track `index`: its heading, its own maps when it has them,
// its notes in the order of their starts and its end. False when the sink fails.
bool WriteTrack(MusText& out, NoteLineWriter& notes, const MidiFile& file, std::size_t index,
                const TrackSummary& summary, const TimingMap& map, bool ownMaps,
                NoteDurations& durations) {
  out << "\ntrack: ";
  out.Number(index + 1) << "\nname: ";
  out.Quote(summary.name) << "\nnotes: ";
  out.Number(summary.notes) << '\n';
  if (ownMaps) {
    WriteMaps(out, map);
  }
  notes.StartTrack();
  const bool ok = durations.ForEachNote(file.tracks[index], summary.endTick,
                                        [&](const NoteDurations::Note& note) {
                                          notes.Write(map, note);
                                          return out.FlushWhenFull();
                                        });
  out << "end: ";
  out.Number(summary.endTick) << ' ';
  out.At(map, summary.endTick) << ' ';
  out.Seconds(map.MillisecondsAt(summary.endTick)) << '\n';
  return ok && out.FlushWhenFull();
}

}  // namespace

MusResult WriteMus(const MidiFile& file, const MusOptions& options, ByteSink& sink) {
  MusResult result;
  FileSurvey survey;
  if (!SurveyFile(file, survey, result)) {
    return result;
  }

  MusText out(sink);
  WriteHeader(out, file, options);
  if (survey.sharedMap) {
    WriteMaps(out, *survey.sharedMap);
  }

  // Second pass: the notes of each track, in the order of their starts.
  NoteLineWriter notes(out, options.style);
  NoteDurations durations;
  for (std::size_t i = 0; i < file.tracks.size(); ++i) {
    const TrackSummary& summary = survey.summaries[i];
    const bool ownMaps = !survey.sharedMap;
    const TimingMap& map = ownMaps ? *summary.map : *survey.sharedMap;
    if (!WriteTrack(out, notes, file, i, summary, map, ownMaps, durations)) {
      result.error = Format(Tr("cannot write the output: %s"), {sink.error()});
      return result;
    }
  }
  if (!out.FlushAll()) {
    result.error = Format(Tr("cannot write the output: %s"), {sink.error()});
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace notarex::midi
