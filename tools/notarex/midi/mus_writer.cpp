#include "tools/notarex/midi/mus_writer.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "tools/notarex/midi/mus_text.h"
#include "tools/notarex/midi/note_durations.h"
#include "tools/notarex/midi/note_text_pipeline.h"
#include "tools/notarex/midi/parallel_for.h"
#include "tools/notarex/midi/timing_map.h"
#include "tools/notarex/midi/track_event_reader.h"
#include "tools/notarex/texts/messages.h"

namespace notarex::midi {

using texts::Format;
using texts::Tr;
using texts::TrPlural;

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

// The tempo and time-signature lines of `map`. False when the sink fails.
bool WriteMaps(NoteTextPipeline& pipeline, const TimingMap& map) {
  for (const TempoChange& t : map.tempos()) {
    MusText& out = pipeline.Text();
    out << "tempo: ";
    out.Number(t.tick) << ' ';
    out.At(map, t.tick) << ' ';
    out.Seconds(map.MillisecondsAt(t.tick)) << ' ';
    out.Number(t.microsecondsPerQuarter) << ' ';
    out.Seconds(MilliBeatsPerMinute(t.microsecondsPerQuarter)) << '\n';
    if (!pipeline.TextWhenFull()) {
      return false;
    }
  }
  for (const MeterChange& m : map.meters()) {
    MusText& out = pipeline.Text();
    out << "time-signature: ";
    out.Number(m.tick) << ' ';
    out.At(map, m.tick) << ' ';
    out.Number(static_cast<std::uint64_t>(m.numerator)) << '/';
    out << PowerOfTwo(m.denominatorPower) << '\n';
    if (!pipeline.TextWhenFull()) {
      return false;
    }
  }
  return true;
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

// What the first pass learns of one track, on its own: tracks may be surveyed at once.
struct TrackSurvey {
  TrackSummary summary;
  TimingMapBuilder changes;  // its tempo and meter events
  std::string error;         // why the track is broken (nothing else counts then)
  std::string warning;       // bytes after its end-of-track event
  std::uint64_t clampedBytes = 0;
  std::size_t firstClampedOffset = 0;
};

// Counts the data bytes read as 127 over all tracks, for one warning per file.
struct ClampedBytes {
  std::uint64_t count = 0;
  std::size_t firstOffset = 0;

  void Add(const TrackSurvey& track) {
    if (count == 0) {
      firstOffset = track.firstClampedOffset;
    }
    count += track.clampedBytes;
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

// Checks the events of track `index` and gathers its name, note count, end and tempo
// and meter events; the error when an event is broken.
TrackSurvey SurveyTrack(const MidiFile& file, std::size_t index) {
  TrackSurvey survey;
  TrackSummary& summary = survey.summary;
  TrackEventReader reader(file.tracks[index]);
  bool named = false;
  MidiEvent event;
  for (;;) {
    summary.notes += reader.SkipCommonEvents();
    if (!reader.Next(event)) {
      break;
    }
    if (IsNoteStart(event)) {
      ++summary.notes;
    } else if (event.kind == EventKind::Meta) {
      survey.changes.Add(event);
      if (!named && event.metaType == meta::kTrackName) {
        summary.name = AsText(event.payload);
        named = true;
      }
    }
  }
  if (reader.failed()) {
    survey.error = TrackError(index, reader.error());
    return survey;
  }
  summary.endTick = reader.tick();
  survey.clampedBytes = reader.clampedDataBytes();
  survey.firstClampedOffset = reader.firstClampedOffset();
  if (reader.bytesAfterEnd() > 0) {
    survey.warning = TrackError(
        index,
        Format(TrPlural("%s byte after the end-of-track event not read",
                        "%s bytes after the end-of-track event not read", reader.bytesAfterEnd()),
               {std::to_string(reader.bytesAfterEnd())}));
  }
  return survey;
}

// First pass: checks every event, gathers names, note counts and the maps, the tracks
// surveyed by `helpers` threads beside the calling one. False, with the reason in
// `result.error`, when a track is broken; nothing has been written then. The result is
// that of surveying the tracks one after another, stopping at the first broken one.
bool SurveyFile(const MidiFile& file, unsigned helpers, FileSurvey& survey, MusResult& result) {
  std::vector<TrackSurvey> tracks(file.tracks.size());
  ForEachIndex(tracks.size(), helpers, [&](std::size_t i) { tracks[i] = SurveyTrack(file, i); });

  survey.summaries.resize(tracks.size());
  TimingMapBuilder shared;
  ClampedBytes clamped;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    TrackSurvey& track = tracks[i];
    if (!track.error.empty()) {
      result.error = std::move(track.error);
      return false;
    }
    clamped.Add(track);
    if (!track.warning.empty()) {
      result.warnings.push_back(std::move(track.warning));
    }
    TrackSummary& summary = survey.summaries[i];
    summary = std::move(track.summary);
    TimingMapBuilder& changes = track.changes;
    if (file.format == 2) {
      summary.map.emplace(file.division, std::move(changes.tempos), std::move(changes.meters));
    } else {
      shared.tempos.insert(shared.tempos.end(), changes.tempos.begin(), changes.tempos.end());
      shared.meters.insert(shared.meters.end(), changes.meters.begin(), changes.meters.end());
      changes = {};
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
bool WriteTrack(NoteTextPipeline& pipeline, const MidiFile& file, std::size_t index,
                const TrackSummary& summary, const TimingMap& map, bool ownMaps,
                NoteDurations& durations) {
  MusText& heading = pipeline.Text();
  heading << "\ntrack: ";
  heading.Number(index + 1) << "\nname: ";
  heading.Quote(summary.name) << "\nnotes: ";
  heading.Number(summary.notes) << '\n';
  if (ownMaps && !WriteMaps(pipeline, map)) {
    return false;
  }
  pipeline.UseMap(map);
  const bool ok =
      durations.ForEachNote(file.tracks[index], summary.endTick,
                            [&](const NoteDurations::Note& note) { return pipeline.Add(note); });
  MusText& end = pipeline.Text();
  end << "end: ";
  end.Number(summary.endTick) << ' ';
  end.At(map, summary.endTick) << ' ';
  end.Seconds(map.MillisecondsAt(summary.endTick)) << '\n';
  return ok && pipeline.TextWhenFull();
}

}  // namespace

MusResult WriteMus(const MidiFile& file, const MusOptions& options, ByteSink& sink) {
  MusResult result;
  FileSurvey survey;
  if (!SurveyFile(file, options.helpers, survey, result)) {
    return result;
  }

  NoteTextPipeline pipeline(sink, options.style, options.helpers, options.notesPerPiece);
  WriteHeader(pipeline.Text(), file, options);
  bool ok = !survey.sharedMap || WriteMaps(pipeline, *survey.sharedMap);

  // Second pass: the notes of each track, in the order of their starts.
  NoteDurations durations;
  for (std::size_t i = 0; ok && i < file.tracks.size(); ++i) {
    const TrackSummary& summary = survey.summaries[i];
    const bool ownMaps = !survey.sharedMap;
    const TimingMap& map = ownMaps ? *summary.map : *survey.sharedMap;
    ok = WriteTrack(pipeline, file, i, summary, map, ownMaps, durations);
  }
  if (!ok || !pipeline.Finish()) {
    result.error = Format(Tr("cannot write the output: %s"), {sink.error()});
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace notarex::midi
