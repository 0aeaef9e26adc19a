#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/notarex/midi/midi_file.h"

// Steps through the events of one track chunk without copying them.
//
// Tolerant where real files need it: running status is kept across meta and SysEx
// events, a missing end-of-track is accepted, and delta times and lengths are read as
// variable-length numbers of at most 4 bytes, and a channel message's data bytes are
// read by count once its status is known: a data byte above 127 is taken as 127 and
// counted (see clampedDataBytes), never taken for a new status. An event cut off by the
// end of the track data, a data byte with no running status, or a status byte that has
// no place in a file stops the track with an error.

namespace notarex::midi {

enum class EventKind : std::uint8_t {
  NoteOff,          // 0x8n
  NoteOn,           // 0x9n (velocity 0 included; see IsNoteEnd)
  KeyPressure,      // 0xAn
  Controller,       // 0xBn
  ProgramChange,    // 0xCn
  ChannelPressure,  // 0xDn
  PitchBend,        // 0xEn
  SysEx,            // 0xF0 and 0xF7
  Meta,             // 0xFF
};

namespace meta {
inline constexpr std::uint8_t kTrackName = 0x03;
inline constexpr std::uint8_t kEndOfTrack = 0x2F;
inline constexpr std::uint8_t kTempo = 0x51;
inline constexpr std::uint8_t kTimeSignature = 0x58;
}  // namespace meta

struct MidiEvent {
  std::uint64_t tick = 0;  // absolute, from the start of the track
  EventKind kind = EventKind::Meta;
  std::uint8_t status = 0;   // the status byte in force (0xFF for meta)
  std::uint8_t channel = 0;  // 0..15 for channel messages
  std::uint8_t data1 = 0;    // note, controller, program...
  std::uint8_t data2 = 0;    // velocity, value...
  std::uint8_t metaType = 0;
  Bytes payload;               // meta and SysEx data
  std::size_t fileOffset = 0;  // where the event's delta time begins
};

// A note-on with a velocity above 0 starts a note.
inline bool IsNoteStart(const MidiEvent& e) {
  return e.kind == EventKind::NoteOn && e.data2 > 0;
}
// A note-off, or a note-on with velocity 0, ends one.
inline bool IsNoteEnd(const MidiEvent& e) {
  return e.kind == EventKind::NoteOff || (e.kind == EventKind::NoteOn && e.data2 == 0);
}

class TrackEventReader {
 public:
  explicit TrackEventReader(const TrackChunk& track);

  // Reads the next event. False at the end of the track (after its end-of-track event,
  // or when the data ends between events) and on an error (then failed() is true).
  bool Next(MidiEvent& event) { return NextChannelMessage(event) || NextEvent(event); }

  // Reads on over the common events (a one-byte delta time and a channel message with
  // its data bytes below 128), up to the first other event or the last 3 bytes of the
  // track, and returns how many of them start a note: what a first pass needs of them,
  // without the work of Next for each. Next reads on from there.
  std::uint64_t SkipCommonEvents() {
    std::uint64_t noteStarts = 0;
    for (Common common = CommonAt(pos_); common.length != 0; common = CommonAt(pos_)) {
      noteStarts += (common.status >> 4) == 0x9 && common.second != 0 ? 1 : 0;
      Skip(common);
    }
    return noteStarts;
  }

  // Reads on to the next note-on or note-off event, as Next would, passing over the
  // other events. False at the end of the track (and on an error, as Next).
  bool NextNote(MidiEvent& event) {
    for (;;) {
      const Common common = CommonAt(pos_);
      if (common.length == 0) {
        if (!NextEvent(event)) {
          return false;
        }
        if (event.kind == EventKind::NoteOff || event.kind == EventKind::NoteOn) {
          return true;
        }
      } else if ((common.status >> 4) <= 0x9) {
        Take(common, event);
        return true;
      } else {
        Skip(common);
      }
    }
  }

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  // True when the track ended with an end-of-track event.
  bool sawEndOfTrack() const { return ended_; }
  // The tick of the last event read (the track's length once Next returned false).
  std::uint64_t tick() const { return tick_; }
  // Data bytes above 127 that were read as 127, and the file offset of the first.
  std::uint64_t clampedDataBytes() const { return clampedDataBytes_; }
  std::size_t firstClampedOffset() const { return firstClampedOffset_; }
  // Bytes that follow the end-of-track event inside the track chunk (not read).
  std::size_t bytesAfterEnd() const { return bytesAfterEnd_; }

 private:
  // A common event (a one-byte delta time and a channel message whose data bytes are all
  // below 128), as its bytes; length 0 for none.
  struct Common {
    std::size_t length = 0;
    std::uint8_t delta = 0;
    std::uint8_t status = 0;
    std::uint8_t first = 0;
    std::uint8_t second = 0;
  };
  // The common event, read in line: a one-byte delta time and a channel message whose
  // data bytes are all below 128, with at least 4 bytes left in the track. False, having
  // read nothing, for any other.
  bool NextChannelMessage(MidiEvent& event) {
    const Common common = CommonAt(pos_);
    if (common.length == 0) {
      return false;
    }
    Take(common, event);
    return true;
  }
  // Reads the common event `common` at the current place into `event`.
  void Take(const Common& common, MidiEvent& event) {
    event.fileOffset = track_.fileOffset + pos_;
    tick_ += common.delta;
    event.tick = tick_;
    event.status = common.status;
    event.payload = {};
    event.metaType = 0;
    runningStatus_ = common.status;
    event.channel = common.status & 0x0FU;
    event.kind = static_cast<EventKind>((common.status >> 4) - 8U);
    event.data1 = common.first;
    event.data2 = common.second;
    pos_ += common.length;
  }
  // Reads the common event `common` at the current place, for nothing but its place in
  // the track.
  void Skip(const Common& common) {
    tick_ += common.delta;
    runningStatus_ = common.status;
    pos_ += common.length;
  }
  // The common event at `pos`, when there is one with at least 4 bytes left in the track.
  Common CommonAt(std::size_t pos) const {
    if (track_.data.size() - pos < 4) {
      return {};
    }
    const std::uint8_t* const p = track_.data.data() + pos;
    if (p[0] >= 0x80) {
      return {};
    }
    std::uint8_t status = p[1];
    std::size_t at = 2;
    if (status < 0x80) {
      status = runningStatus_;
      at = 1;
    }
    if (status < 0x80 || status >= 0xF0) {
      return {};  // no running status yet, or a meta or SysEx event
    }
    const unsigned kind = (status >> 4) - 8U;
    const bool oneDataByte = kind == 4 || kind == 5;
    const std::uint8_t first = p[at];
    const std::uint8_t second = oneDataByte ? 0 : p[at + 1];
    if (((first | second) & 0x80U) != 0) {
      return {};
    }
    return {at + (oneDataByte ? 1U : 2U), p[0], status, first, second};
  }
  // Any event, as Next describes.
  bool NextEvent(MidiEvent& event);
  bool ReadVarLen(std::uint32_t& value, const char* what);
  bool Fail(std::string message);
  bool Truncated(const char* what);

  const TrackChunk& track_;
  std::size_t pos_ = 0;
  std::uint64_t tick_ = 0;
  std::uint8_t runningStatus_ = 0;
  bool ended_ = false;
  std::uint64_t clampedDataBytes_ = 0;
  std::size_t firstClampedOffset_ = 0;
  std::size_t bytesAfterEnd_ = 0;
  std::string error_;
};

}  // namespace notarex::midi
