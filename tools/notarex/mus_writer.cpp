#include "mus_writer.h"

#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "quoted_text.h"
#include "timing_map.h"
#include "track_event_reader.h"

namespace notarex::midi {

namespace {

constexpr std::size_t kFlushSize = 1 << 16;

// Collects output text and hands it to the sink in large pieces.
class TextOut {
 public:
  explicit TextOut(ByteSink& sink) : sink_(sink) { text_.reserve(kFlushSize + 4096); }

  TextOut& operator<<(std::string_view s) {
    text_.append(s);
    return *this;
  }
  TextOut& operator<<(char c) {
    text_.push_back(c);
    return *this;
  }
  TextOut& Number(std::uint64_t value) {
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    do {
      *--p = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    text_.append(p, static_cast<std::size_t>(end - p));
    return *this;
  }
  // Milliseconds as seconds with three decimals.
  TextOut& Seconds(std::uint64_t milliseconds) {
    Number(milliseconds / 1000);
    const auto ms = static_cast<unsigned>(milliseconds % 1000);
    const char decimals[4] = {'.', static_cast<char>('0' + ms / 100),
                              static_cast<char>('0' + ms / 10 % 10),
                              static_cast<char>('0' + ms % 10)};
    text_.append(decimals, 4);
    return *this;
  }
  TextOut& Quote(std::string_view s) {
    AppendQuoted(text_, s);
    return *this;
  }
  TextOut& At(const TimingMap& map, std::uint64_t tick) {
    const Position p = map.PositionAt(tick);
    if (map.smpte()) {
      Number(p.bar) << ':';
      return Number(p.tick);
    }
    Number(p.bar) << ':';
    Number(p.beat) << ':';
    return Number(p.tick);
  }
  // Writes out the collected text when it is large enough (or always, with `all`).
  bool Flush(bool all = false) {
    if (failed_) {
      return false;
    }
    if (text_.size() >= kFlushSize || (all && !text_.empty())) {
      if (!sink_.Write(text_)) {
        failed_ = true;
        return false;
      }
      text_.clear();
    }
    return true;
  }
  bool failed() const { return failed_; }

 private:
  ByteSink& sink_;
  std::string text_;
  bool failed_ = false;
};

struct TrackSummary {
  std::string_view name;
  std::uint64_t notes = 0;
  std::optional<TimingMap> map;  // format 2: the track's own map
};

std::string_view AsText(Bytes bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void WriteMaps(TextOut& out, const TimingMap& map) {
  for (const TempoChange& t : map.tempos()) {
    out << "tempo: ";
    out.Number(t.tick) << ' ';
    out.At(map, t.tick) << ' ';
    out.Seconds(map.MillisecondsAt(t.tick)) << ' ';
    out.Number(t.microsecondsPerQuarter) << ' ';
    // Beats per minute with three decimals, rounded.
    out.Seconds((60'000'000'000ULL + t.microsecondsPerQuarter / 2) / t.microsecondsPerQuarter)
        << '\n';
  }
  for (const MeterChange& m : map.meters()) {
    out << "time-signature: ";
    out.Number(m.tick) << ' ';
    out.At(map, m.tick) << ' ';
    out.Number(static_cast<std::uint64_t>(m.numerator)) << '/';
    if (m.denominatorPower < 64) {
      out.Number(std::uint64_t{1} << m.denominatorPower) << '\n';
    } else {
      out << "2^";
      out.Number(static_cast<std::uint64_t>(m.denominatorPower)) << '\n';
    }
  }
}

void WriteHeader(TextOut& out, const MidiFile& file, const MusOptions& options,
                 std::size_t tracks) {
  out << "notarex-mus 1\nsource: ";
  out.Quote(options.sourceName) << "\nformat: ";
  out.Number(static_cast<std::uint64_t>(file.format)) << "\ndivision: ";
  const Division& d = file.division;
  if (d.smpte) {
    out << "SMPTE " << (d.framesPerSecond == 29 ? std::string_view("29.97") : "");
    if (d.framesPerSecond != 29) {
      out.Number(static_cast<std::uint64_t>(d.framesPerSecond));
    }
    out << " frames per second, ";
    out.Number(static_cast<std::uint64_t>(d.ticksPerFrame)) << " ticks per frame\n";
  } else {
    out.Number(static_cast<std::uint64_t>(d.ticksPerQuarter)) << " ticks per quarter note\n";
  }
  out << "tracks: ";
  out.Number(tracks) << "\nnote-names: " << StyleName(options.style) << " (";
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

// One note waiting to be written: written once it and every earlier note have ended.
struct PendingNote {
  std::uint64_t start;
  std::uint64_t end;
  std::uint64_t nextSameKey;  // sequence number of the next open note of the same key
  std::uint8_t channel;
  std::uint8_t pitch;
  std::uint8_t velocity;
  bool open;
};

constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
constexpr std::size_t kKeys = 16 * 128;

class NoteLines {
 public:
  NoteLines(TextOut& out, const TimingMap& map, NoteNameStyle style) : out_(out), map_(map) {
    for (int n = 0; n < 128; ++n) {
      names_[static_cast<std::size_t>(n)] = NoteName(n, style);
    }
    head_.fill(kNone);
    tail_.fill(kNone);
  }

  void Start(std::uint64_t tick, std::uint8_t channel, std::uint8_t pitch, std::uint8_t vel) {
    const std::uint64_t seq = base_ + pending_.size();
    pending_.push_back({tick, tick, kNone, channel, pitch, vel, true});
    const std::size_t key = Key(channel, pitch);
    if (tail_[key] == kNone) {
      head_[key] = seq;
    } else {
      At(tail_[key]).nextSameKey = seq;
    }
    tail_[key] = seq;
  }

  // Ends the oldest sounding note of that channel and pitch; an end without a
  // sounding note is ignored.
  bool End(std::uint64_t tick, std::uint8_t channel, std::uint8_t pitch) {
    const std::size_t key = Key(channel, pitch);
    const std::uint64_t seq = head_[key];
    if (seq == kNone) {
      return true;
    }
    PendingNote& note = At(seq);
    note.open = false;
    note.end = tick;
    head_[key] = note.nextSameKey;
    if (head_[key] == kNone) {
      tail_[key] = kNone;
    }
    return seq == base_ ? WriteReady() : true;
  }

  // Ends every sounding note at `tick` and writes all.
  bool Finish(std::uint64_t tick) {
    for (PendingNote& note : pending_) {
      if (note.open) {
        note.open = false;
        note.end = tick;
      }
    }
    head_.fill(kNone);
    tail_.fill(kNone);
    return WriteReady();
  }

 private:
  static std::size_t Key(std::uint8_t channel, std::uint8_t pitch) {
    return static_cast<std::size_t>(channel) * 128 + pitch;
  }
  PendingNote& At(std::uint64_t seq) { return pending_[static_cast<std::size_t>(seq - base_)]; }

  bool WriteReady() {
    while (!pending_.empty() && !pending_.front().open) {
      Write(pending_.front());
      pending_.pop_front();
      ++base_;
      if (!out_.Flush()) {
        return false;
      }
    }
    return true;
  }

  void Write(const PendingNote& n) {
    const std::uint64_t startMs = map_.MillisecondsAt(n.start);
    const std::uint64_t endMs = map_.MillisecondsAt(n.end);
    out_ << "note: ";
    out_.At(map_, n.start) << ' ';
    out_.Seconds(startMs) << ' ';
    out_.Number(n.channel + 1U) << ' ' << names_[n.pitch] << ' ';
    out_.Number(n.end - n.start) << ' ';
    out_.Seconds(endMs - startMs) << ' ';
    out_.Number(n.velocity) << '\n';
  }

  TextOut& out_;
  const TimingMap& map_;
  std::array<std::string, 128> names_;
  std::deque<PendingNote> pending_;
  std::uint64_t base_ = 0;  // sequence number of pending_.front()
  std::array<std::uint64_t, kKeys> head_;
  std::array<std::uint64_t, kKeys> tail_;
};

std::string TrackError(std::size_t index, const std::string& message) {
  return "track " + std::to_string(index + 1) + ": " + message;
}

}  // namespace

bool WriteMus(const MidiFile& file, const MusOptions& options, ByteSink& sink, std::string& error) {
  // First pass: check every event, gather names, note counts and the maps.
  std::vector<TrackSummary> summaries(file.tracks.size());
  TimingMapBuilder shared;
  for (std::size_t i = 0; i < file.tracks.size(); ++i) {
    TrackEventReader reader(file.tracks[i]);
    TimingMapBuilder own;
    TimingMapBuilder& builder = file.format == 2 ? own : shared;
    TrackSummary& summary = summaries[i];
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
      error = TrackError(i, reader.error());
      return false;
    }
    if (file.format == 2) {
      summary.map.emplace(file.division, std::move(own.tempos), std::move(own.meters));
    }
  }
  std::optional<TimingMap> sharedMap;
  if (file.format != 2) {
    sharedMap.emplace(file.division, std::move(shared.tempos), std::move(shared.meters));
  }

  TextOut out(sink);
  WriteHeader(out, file, options, file.tracks.size());
  if (sharedMap) {
    WriteMaps(out, *sharedMap);
  }

  // Second pass: the notes of each track.
  for (std::size_t i = 0; i < file.tracks.size(); ++i) {
    const TimingMap& map = sharedMap ? *sharedMap : *summaries[i].map;
    out << "\ntrack: ";
    out.Number(i + 1) << "\nname: ";
    out.Quote(summaries[i].name) << "\nnotes: ";
    out.Number(summaries[i].notes) << '\n';
    if (!sharedMap) {
      WriteMaps(out, map);
    }
    TrackEventReader reader(file.tracks[i]);
    NoteLines notes(out, map, options.style);
    MidiEvent event;
    bool ok = true;
    while (ok && reader.Next(event)) {
      if (IsNoteStart(event)) {
        notes.Start(event.tick, event.channel, event.data1, event.data2);
      } else if (IsNoteEnd(event)) {
        ok = notes.End(event.tick, event.channel, event.data1);
      }
    }
    if (reader.failed()) {  // cannot happen after the first pass; kept as a guard
      error = TrackError(i, reader.error());
      return false;
    }
    ok = ok && notes.Finish(reader.tick());
    out << "end: ";
    out.Number(reader.tick()) << ' ';
    out.At(map, reader.tick()) << ' ';
    out.Seconds(map.MillisecondsAt(reader.tick())) << '\n';
    if (!ok || !out.Flush()) {
      error = "cannot write the output: " + sink.error();
      return false;
    }
  }
  if (!out.Flush(true)) {
    error = "cannot write the output: " + sink.error();
    return false;
  }
  return true;
}

}  // namespace notarex::midi
