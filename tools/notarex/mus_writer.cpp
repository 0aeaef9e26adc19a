/*
 * Turns a parsed MIDI file into .mus text by reading each track's events twice. WriteMus gathers a
 * summary of each track and the timing maps, then reads the events again and feeds note starts and
 * ends to NoteLines. NoteLines queues the notes until the oldest has ended and formats them
 * through TextOut, which buffers the bytes for the sink. StuckNoteFinder links the passes: its
 * counts let the second pass close an endless note at its start, so that it doesn't hold up the
 * queue. For each track BeginTrack comes first, then Start and End in event order, then Finish.
 */
#include "mus_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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

// Collects output text in a buffer of its own and hands it to the sink in large
// pieces. Written for speed: a note line is a few dozen bytes, and there are
// millions of them in a large file.
class TextOut {
 public:
  // The spare 4096 bytes take what is appended between crossing the threshold and the next Flush.
  explicit TextOut(ByteSink& sink) : sink_(sink), buffer_(kFlushSize + 4096) {}

  TextOut& operator<<(std::string_view s) {
    std::memcpy(Room(s.size()), s.data(), s.size());
    length_ += s.size();
    return *this;
  }
  TextOut& operator<<(char c) {
    *Room(1) = c;
    ++length_;
    return *this;
  }
  TextOut& Number(std::uint64_t value) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    // The digits are counted first, then filled in from the right, two at a time. 12345 takes five
    // places: 45, then 23, then the single digit 1. Zero still takes one.
    std::size_t digits = 1;
    for (std::uint64_t rest = value; rest >= 10; rest /= 10) {
      ++digits;
    }
    char* p = Room(digits) + digits;
    length_ += digits;
    while (value >= 100) {
      const std::size_t pair = static_cast<std::size_t>(value % 100) * 2;
      value /= 100;
      *--p = kPairs[pair + 1];
      *--p = kPairs[pair];
    }
    if (value >= 10) {
      const std::size_t pair = static_cast<std::size_t>(value) * 2;
      *--p = kPairs[pair + 1];
      *--p = kPairs[pair];
    } else {
      *--p = static_cast<char>('0' + value);
    }
    return *this;
  }
  // A text of at most 8 bytes, copied as one block of 8.
  TextOut& Short(const char (&text)[8], std::size_t length) {
    // All 8 bytes are copied, so room for 8 is needed, but only `length` of them count; the next
    // append overwrites the rest.
    std::memcpy(Room(8), text, 8);
    length_ += length;
    return *this;
  }
  // Milliseconds as seconds with three decimals.
  TextOut& Seconds(std::uint64_t milliseconds) {
    Number(milliseconds / 1000);
    const auto ms = static_cast<unsigned>(milliseconds % 1000);
    // The three decimals keep their zeros: 12040 ms gives 12.040 and 5 ms gives 0.005.
    char* p = Room(4);
    p[0] = '.';
    p[1] = static_cast<char>('0' + ms / 100);
    p[2] = static_cast<char>('0' + ms / 10 % 10);
    p[3] = static_cast<char>('0' + ms % 10);
    length_ += 4;
    return *this;
  }
  TextOut& Quote(std::string_view s) { return *this << Quoted(s); }
  TextOut& At(const Position& p, bool smpte) {
    Number(p.bar) << ':';
    if (!smpte) {
      Number(p.beat) << ':';
    }
    return Number(p.tick);
  }
  TextOut& At(const TimingMap& map, std::uint64_t tick) {
    return At(map.PositionAt(tick), map.smpte());
  }
  // Writes out the collected text when it is large enough (or always, with `all`).
  bool Flush(bool all = false) {
    // A failed write is remembered, so a caller may go on appending and still learn of the failure
    // from a later Flush.
    if (failed_) {
      return false;
    }
    if (length_ >= kFlushSize || (all && length_ > 0)) {
      if (!sink_.Write(std::string_view(buffer_.data(), length_))) {
        failed_ = true;
        return false;
      }
      length_ = 0;
    }
    return true;
  }

 private:
  // Returns the current end of the text; the caller fills it and then advances length_. Growing
  // can move the buffer, so the pointer holds only until the next call of Room.
  char* Room(std::size_t bytes) {
    if (length_ + bytes > buffer_.size()) [[unlikely]] {
      Grow(bytes);
    }
    return buffer_.data() + length_;
  }
  [[gnu::noinline]] void Grow(std::size_t bytes) {
    // Doubling keeps repeated appends cheap; the other bound covers a single piece larger than the
    // doubled buffer.
    buffer_.resize(std::max(buffer_.size() * 2, length_ + bytes));
  }

  ByteSink& sink_;
  std::vector<char> buffer_;
  std::size_t length_ = 0;
  bool failed_ = false;
};

// Means "no value" in the key tables and "no next note" in a PendingNote. Being the largest value,
// it also works as a limit that no start index reaches.
constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
constexpr std::size_t kKeys = 16 * 128;

std::size_t Key(std::uint8_t channel, std::uint8_t pitch) {
  // Channel 2, pitch 60 gives 316. The channel must be below 16 and the pitch below 128, because
  // KeyTable doesn't check its index.
  return static_cast<std::size_t>(channel) * 128 + pitch;
}

// Per-key values for one track, reset cheaply between tracks: only the keys that were
// set are cleared.
class KeyTable {
 public:
  KeyTable() { values_.fill(kNone); }
  // The first access to a key after Clear marks it as used and sets it to kNone, even if the
  // caller only reads. Get leaves the table unchanged.
  std::uint64_t& operator[](std::size_t key) {
    if (!set_[key]) [[unlikely]] {
      Use(key);
    }
    return values_[key];
  }
  std::uint64_t Get(std::size_t key) const { return set_[key] ? values_[key] : kNone; }
  const std::vector<std::uint16_t>& used() const { return used_; }
  [[gnu::noinline]] void Use(std::size_t key) {
    set_[key] = true;
    values_[key] = kNone;
    used_.push_back(static_cast<std::uint16_t>(key));
  }
  // The old numbers stay in values_; they are hidden by set_ and overwritten by Use when the key
  // comes up again.
  void Clear() {
    for (const std::uint16_t key : used_) {
      set_[key] = false;
    }
    used_.clear();
  }

 private:
  std::array<std::uint64_t, kKeys> values_;
  std::array<bool, kKeys> set_{};
  std::vector<std::uint16_t> used_;
};

// The notes of a key that no end event reaches: with first-in, first-out pairing
// these are the key's last starts, from the start with index `firstStuck` on.
struct StuckNotes {
  std::uint16_t key;
  std::uint64_t firstStuck;
};

// What the first pass hands to the second for one track. `name` is a view, not a copy, so the
// bytes behind it must stay in place until the name is written.
struct TrackSummary {
  std::string_view name;
  std::uint64_t notes = 0;
  std::uint64_t endTick = 0;
  std::vector<StuckNotes> stuck;
  std::optional<TimingMap> map;  // format 2: the track's own map
};

// Counts, during the first pass, the starts and the sounding notes of each key.
class StuckNoteFinder {
 public:
  void Start(std::size_t key) {
    Add(starts_[key], 1);
    Add(sounding_[key], 1);
  }
  void End(std::size_t key) {
    const std::uint64_t sounding = sounding_.Get(key);
    // An end without a sounding note is ignored, as in NoteLines::End; the two must agree, or the
    // stuck indexes would point at the wrong starts.
    if (sounding != kNone && sounding > 0) {
      sounding_[key] = sounding - 1;
    }
  }
  std::vector<StuckNotes> Finish() {
    std::vector<StuckNotes> stuck;
    // End writes only to keys that already have a value, so each key here has had a start and Get
    // doesn't return kNone.
    for (const std::uint16_t key : sounding_.used()) {
      const std::uint64_t sounding = sounding_.Get(key);
      if (sounding > 0) {
        // Ends use up the oldest starts, so those left over are the last ones. Five starts with
        // two still sounding give 5 - 2 = 3: the starts with indexes 3 and 4 are stuck.
        stuck.push_back({key, starts_.Get(key) - sounding});
      }
    }
    starts_.Clear();
    sounding_.Clear();
    return stuck;
  }

 private:
  static void Add(std::uint64_t& value, std::uint64_t n) {
    // A fresh slot holds kNone and must count as zero; adding 1 to kNone itself would wrap around.
    value = (value == kNone ? 0 : value) + n;
  }
  KeyTable starts_;
  KeyTable sounding_;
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
    // Shifting a 64-bit value by 64 or more is undefined, so such powers are printed as an
    // exponent: power 3 gives 8, power 70 gives 2^70.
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
    // A stored rate of 29 is printed as 29.97; other rates are printed as stored.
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
  // This must match TextOut::At, which leaves out the beat for SMPTE.
  out << (d.smpte ? "positions: frame:tick\n" : "positions: bar:beat:tick\n");
  out << "note-columns: start start-seconds channel note duration-ticks duration-seconds "
         "velocity\n";
  // This line stands in for the tempo and time-signature lines, which WriteMus then puts after
  // each track's note count.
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
  // While this is true, `end` is only a placeholder equal to `start`, and the note holds back
  // those behind it.
  bool open;
};

// A first-in, first-out queue in one growing ring of slots.
template <typename T>
class Ring {
 public:
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  T& front() { return slots_[head_]; }
  // Index 0 is the oldest item. The mask wraps the index because the size is a power of two: with
  // 64 slots and head_ at 62, item 3 is in slot (62 + 3) & 63 = 1.
  T& operator[](std::size_t i) { return slots_[(head_ + i) & (slots_.size() - 1)]; }
  void push_back(const T& value) {
    // This also catches the first push, when there are no slots and the mask below would be
    // meaningless.
    if (count_ == slots_.size()) [[unlikely]] {
      Grow();
    }
    slots_[(head_ + count_) & (slots_.size() - 1)] = value;
    ++count_;
  }
  void pop_front() {
    head_ = (head_ + 1) & (slots_.size() - 1);
    --count_;
  }
  template <typename F>
  void ForEach(F f) {
    for (std::size_t i = 0; i < count_; ++i) {
      f((*this)[i]);
    }
  }

 private:
  // Starts at 64 slots and doubles, which keeps the size a power of two. Items are copied in queue
  // order, so the oldest lands in slot 0. References into the ring become invalid.
  [[gnu::noinline]] void Grow() {
    std::vector<T> bigger(std::max<std::size_t>(64, slots_.size() * 2));
    for (std::size_t i = 0; i < count_; ++i) {
      bigger[i] = (*this)[i];
    }
    slots_ = std::move(bigger);
    head_ = 0;
  }
  std::vector<T> slots_;  // a power of two in size
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

// Note names padded to 8 bytes, with their lengths, for TextOut::Short.
struct NoteNames {
  // Builds the names once, so that writing a note needs no string. A name beyond 8 bytes is cut to
  // fit its slot.
  explicit NoteNames(NoteNameStyle style) {
    for (std::size_t n = 0; n < 128; ++n) {
      const std::string name = NoteName(static_cast<int>(n), style);
      std::memcpy(text[n], name.data(), std::min<std::size_t>(name.size(), 8));
      length[n] = std::min<std::size_t>(name.size(), 8);
    }
  }
  char text[128][8] = {};
  std::size_t length[128] = {};
};

// Pairs the starts and ends of a track and writes its note lines. The open notes of a key form a
// linked list, from head_ through nextSameKey to tail_. Links are sequence numbers rather than
// pointers, so they survive growth and removal in the ring. Between calls, the front of a
// non-empty queue is an open note.
class NoteLines {
 public:
  NoteLines(TextOut& out, const NoteNames& names) : out_(out), names_(names) {}

  // Expects the queue to be empty, as a successful Finish leaves it. `map` is kept by address and
  // must live until the track is finished; base_ runs on from track to track.
  void BeginTrack(const TimingMap& map, const TrackSummary& summary) {
    map_ = &map;
    endTick_ = summary.endTick;
    head_.Clear();
    tail_.Clear();
    startsSeen_.Clear();
    stuckFrom_.Clear();
    for (const StuckNotes& s : summary.stuck) {
      stuckFrom_[s.key] = s.firstStuck;
    }
  }

  bool Start(std::uint64_t tick, std::uint8_t channel, std::uint8_t pitch, std::uint8_t vel) {
    const std::size_t key = Key(channel, pitch);
    std::uint64_t& seen = startsSeen_[key];
    seen = seen == kNone ? 1 : seen + 1;
    // `seen - 1` is the index of this start, counted from 0. A key without stuck notes yields
    // kNone here, so the test fails for it.
    if (seen - 1 >= stuckFrom_.Get(key)) {
      // Known from the first pass to sound to the end of the track.
      pending_.push_back({tick, endTick_, kNone, channel, pitch, vel, false});
      // The note is born closed and joins no list, since no end belongs to it. Alone in the queue
      // it can be written now; otherwise it waits behind an open note.
      return pending_.size() == 1 ? WriteReady() : true;
    }
    // Taken before the push, so it counts the notes ahead: with base_ 10 and three pending, the
    // new note is 13, and At(13) finds it at index 3.
    const std::uint64_t seq = base_ + pending_.size();
    pending_.push_back({tick, tick, kNone, channel, pitch, vel, true});
    std::uint64_t& tail = tail_[key];
    if (tail == kNone) {
      head_[key] = seq;
    } else {
      At(tail).nextSameKey = seq;
    }
    tail = seq;
    return true;
  }

  // Ends the oldest sounding note of that channel and pitch; an end without a
  // sounding note is ignored.
  bool End(std::uint64_t tick, std::uint8_t channel, std::uint8_t pitch) {
    const std::size_t key = Key(channel, pitch);
    const std::uint64_t seq = head_.Get(key);
    if (seq == kNone) {
      return true;
    }
    PendingNote& note = At(seq);
    note.open = false;
    note.end = tick;
    head_[key] = note.nextSameKey;
    // When the list is empty, the tail must be reset too; otherwise the next start would link
    // itself to a closed note and leave head_ without a value.
    if (note.nextSameKey == kNone) {
      tail_[key] = kNone;
    }
    // Closing any note but the front frees no line, because the front is still open.
    return seq == base_ ? WriteReady() : true;
  }

  // Ends every sounding note at `tick` and writes all.
  bool Finish(std::uint64_t tick) {
    // Closing what is open lets WriteReady empty the queue for the next track.
    pending_.ForEach([tick](PendingNote& note) {
      if (note.open) {
        note.open = false;
        note.end = tick;
      }
    });
    head_.Clear();
    tail_.Clear();
    return WriteReady();
  }

 private:
  PendingNote& At(std::uint64_t seq) { return pending_[static_cast<std::size_t>(seq - base_)]; }

  bool WriteReady() {
    // Stops at the first open note. If three notes of different keys start at 0, 10 and 20 and end
    // at 50, 30 and 25, nothing is written until tick 50, then all three in start order.
    while (!pending_.empty() && !pending_.front().open) {
      Write(pending_.front());
      pending_.pop_front();
      // Must move with each pop, or the sequence numbers in the tables would lead to the wrong
      // notes.
      ++base_;
      if (!out_.Flush()) {
        return false;
      }
    }
    return true;
  }

  void Write(const PendingNote& n) {
    const std::uint64_t startMs = map_->MillisecondsAt(n.start);
    const std::uint64_t endMs = map_->MillisecondsAt(n.end);
    out_ << "note: ";
    out_.At(*map_, n.start) << ' ';
    out_.Seconds(startMs) << ' ';
    // Channels are stored from 0 and printed from 1.
    out_.Number(n.channel + 1U) << ' ';
    out_.Short(names_.text[n.pitch], names_.length[n.pitch]) << ' ';
    out_.Number(n.end - n.start) << ' ';
    // Taking the difference of the two converted times makes the printed start and duration add up
    // exactly to the note's end.
    out_.Seconds(endMs - startMs) << ' ';
    out_.Number(n.velocity) << '\n';
  }

  TextOut& out_;
  const NoteNames& names_;
  const TimingMap* map_ = nullptr;
  std::uint64_t endTick_ = 0;
  Ring<PendingNote> pending_;
  std::uint64_t base_ = 0;  // sequence number of pending_.front()
  KeyTable head_;           // the oldest sounding note of each key
  KeyTable tail_;           // the newest
  KeyTable startsSeen_;     // starts so far
  KeyTable stuckFrom_;      // index of the first start that never ends
};

std::string TrackError(std::size_t index, const std::string& message) {
  return "track " + std::to_string(index + 1) + ": " + message;
}

}  // namespace

bool WriteMus(const MidiFile& file, const MusOptions& options, ByteSink& sink, std::string& error) {
  // First pass: check every event, gather names, note counts and the maps.
  std::vector<TrackSummary> summaries(file.tracks.size());
  TimingMapBuilder shared;
  StuckNoteFinder finder;
  for (std::size_t i = 0; i < file.tracks.size(); ++i) {
    TrackEventReader reader(file.tracks[i]);
    TimingMapBuilder own;
    // In format 2 each track keeps its own tempo and meter changes; otherwise the changes of all
    // tracks go into one map.
    TimingMapBuilder& builder = file.format == 2 ? own : shared;
    TrackSummary& summary = summaries[i];
    // A flag rather than a test for an empty name, so that an empty first name still keeps later
    // ones out.
    bool named = false;
    MidiEvent event;
    while (reader.Next(event)) {
      if (IsNoteStart(event)) {
        ++summary.notes;
        finder.Start(Key(event.channel, event.data1));
      } else if (IsNoteEnd(event)) {
        finder.End(Key(event.channel, event.data1));
      } else if (event.kind == EventKind::Meta) {
        builder.Add(event);
        if (!named && event.metaType == meta::kTrackName) {
          summary.name = AsText(event.payload);
          named = true;
        }
      }
    }
    // The loop also ends on a bad event, so this tells an error from the end of the track.
    if (reader.failed()) {
      error = TrackError(i, reader.error());
      return false;
    }
    summary.endTick = reader.tick();
    summary.stuck = finder.Finish();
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
  const NoteNames names(options.style);
  NoteLines notes(out, names);
  for (std::size_t i = 0; i < file.tracks.size(); ++i) {
    // sharedMap is empty only for format 2, and then the first pass has given each summary its own
    // map.
    const TimingMap& map = sharedMap ? *sharedMap : *summaries[i].map;
    out << "\ntrack: ";
    out.Number(i + 1) << "\nname: ";
    out.Quote(summaries[i].name) << "\nnotes: ";
    out.Number(summaries[i].notes) << '\n';
    if (!sharedMap) {
      WriteMaps(out, map);
    }
    TrackEventReader reader(file.tracks[i]);
    notes.BeginTrack(map, summaries[i]);
    MidiEvent event;
    bool ok = true;
    while (ok && reader.Next(event)) {
      if (IsNoteStart(event)) {
        ok = notes.Start(event.tick, event.channel, event.data1, event.data2);
      } else if (IsNoteEnd(event)) {
        ok = notes.End(event.tick, event.channel, event.data1);
      }
    }
    if (reader.failed()) {  // cannot happen after the first pass; kept as a guard
      error = TrackError(i, reader.error());
      return false;
    }
    ok = ok && notes.Finish(reader.tick());
    // After a failed write these pieces only reach the buffer, and the test below ends the run.
    out << "end: ";
    out.Number(reader.tick()) << ' ';
    out.At(map, reader.tick()) << ' ';
    out.Seconds(map.MillisecondsAt(reader.tick())) << '\n';
    if (!ok || !out.Flush()) {
      error = "cannot write the output: " + sink.error();
      return false;
    }
  }
  // Sends the remainder that never reached the flush threshold.
  if (!out.Flush(true)) {
    error = "cannot write the output: " + sink.error();
    return false;
  }
  return true;
}

}  // namespace notarex::midi
