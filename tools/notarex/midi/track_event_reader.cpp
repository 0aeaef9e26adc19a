/*
 * Decodes the events that the inline fast path in the header leaves over: long delta times, meta
 * and SysEx events, data bytes above 127 and the last bytes of a track. NextEvent reads a delta
 * time, settles the status byte, then reads the data by the kind of event, moving the same
 * position, tick and running status as the fast path, so the two can alternate freely. Errors go
 * through Fail, which also ends the reading.
 */
#include "tools/notarex/midi/track_event_reader.h"

#include "tools/notarex/texts/messages.h"

#include <cstdio>

namespace notarex::midi {

using texts::Format;
using texts::Tr;
using texts::TrLater;

namespace {

std::string Hex(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

}  // namespace

// Keeps a reference, so the track chunk must outlive the reader.
TrackEventReader::TrackEventReader(const TrackChunk& track) : track_(track) {}

// Moving the position to the end makes later calls return false, and the non-empty message is what
// failed() tests. Returning false lets callers end with one return statement.
bool TrackEventReader::Fail(std::string message) {
  error_ = std::move(message);
  pos_ = track_.data.size();
  return false;
}

// The same shortage has two causes: the file itself was cut, or the event claims more bytes than
// its track has. The offset reported is the end of the track data, not the start of the event.
bool TrackEventReader::Truncated(const char* what) {
  const std::size_t offset = track_.fileOffset + track_.data.size();
  if (track_.clampedToFileEnd) {
    return Fail(Format(Tr("truncated: the file ends inside %s at offset %s"),
                       {Tr(what), std::to_string(offset)}));
  }
  return Fail(Format(Tr("%s runs past the end of its track (track ends at offset %s)"),
                     {Tr(what), std::to_string(offset)}));
}

bool TrackEventReader::ReadVarLen(std::uint32_t& value, const char* what) {
  const Bytes data = track_.data;
  const std::size_t start = pos_;
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos_ >= data.size()) {
      return Truncated(what);
    }
    const std::uint8_t byte = data[pos_++];
    // Seven bits a byte, highest first, the top bit meaning that more follow: 81 48 is 1 * 128 +
    // 72 = 200. Four bytes give at most 28 bits, so the value cannot overflow.
    value = (value << 7) | (byte & 0x7FU);
    if ((byte & 0x80U) == 0) {
      return true;
    }
  }
  return Fail(Format(Tr("%s longer than 4 bytes at offset %s"),
                     {Tr(what), std::to_string(track_.fileOffset + start)}));
}

bool TrackEventReader::NextEvent(MidiEvent& event) {
  const std::uint8_t* const data = track_.data.data();
  const std::size_t size = track_.data.size();
  if (pos_ >= size) {  // also after the end-of-track event and after an error
    return false;
  }
  event.fileOffset = track_.fileOffset + pos_;
  std::uint32_t delta = data[pos_];
  if (delta < 0x80) [[likely]] {  // most delta times are one byte
    ++pos_;
  } else if (!ReadVarLen(delta, TrLater("a delta time"))) {
    return false;
  }
  // The delta time may have used up the last byte, so the bound is checked again before the status
  // is read.
  if (pos_ >= size) {
    return Truncated(TrLater("an event"));
  }
  std::uint8_t status = data[pos_];
  // A byte with its top bit clear is already the first data byte of a message under running
  // status, so the position stays on it.
  if ((status & 0x80U) != 0) {
    ++pos_;
  } else if (runningStatus_ != 0) {
    status = runningStatus_;
  } else {
    return Fail(Format(Tr("data byte %s without a running status at offset %s"),
                       {Hex(status), std::to_string(track_.fileOffset + pos_)}));
  }
  tick_ += delta;
  event.tick = tick_;
  event.status = status;
  event.payload = {};
  event.metaType = 0;

  if (status < 0xF0) [[likely]] {
    // Set for channel messages alone; meta and SysEx events leave it as it was, so running status
    // carries on after them.
    runningStatus_ = status;
    event.channel = status & 0x0FU;
    // Relies on EventKind listing the channel messages in status order from 0x8: status 0x93 gives
    // kind 1, NoteOn, and channel 3.
    const unsigned kind = (status >> 4) - 8U;
    event.kind = static_cast<EventKind>(kind);
    // Program change (0xC) and channel pressure (0xD) carry one data byte.
    const std::size_t length = (kind == 4 || kind == 5) ? 1 : 2;
    if (pos_ + length > size) {
      return Truncated(TrLater("an event"));
    }
    std::uint8_t first = data[pos_];
    std::uint8_t second = length == 2 ? data[pos_ + 1] : 0;
    if (((first | second) & 0x80U) != 0) [[unlikely]] {
      // The status is known, so these bytes are its data: each one above 127 is taken
      // as 127, counted, and the reading goes on.
      const std::size_t bad = (first & 0x80U) != 0 ? pos_ : pos_ + 1;
      // The offset kept is that of the first such byte in the track; when both data bytes are
      // above 127, it is the first of the two.
      if (clampedDataBytes_ == 0) {
        firstClampedOffset_ = track_.fileOffset + bad;
      }
      clampedDataBytes_ += ((first & 0x80U) != 0 ? 1U : 0U) + ((second & 0x80U) != 0 ? 1U : 0U);
      first = first > 0x7F ? 0x7F : first;
      second = second > 0x7F ? 0x7F : second;
    }
    event.data1 = first;
    event.data2 = second;
    pos_ += length;
    return true;
  }

  event.data1 = 0;
  event.data2 = 0;
  event.channel = 0;
  if (status == 0xFF) {
    if (pos_ >= size) {
      return Truncated(TrLater("a meta event"));
    }
    event.kind = EventKind::Meta;
    event.metaType = data[pos_++];
  } else if (status == 0xF0 || status == 0xF7) {
    event.kind = EventKind::SysEx;
  } else {
    // The status was read from the data here, as running status holds channel messages alone, so
    // it lies one byte back.
    return Fail(Format(Tr("unexpected status byte %s at offset %s"),
                       {Hex(status), std::to_string(track_.fileOffset + pos_ - 1)}));
  }
  std::uint32_t length = 0;
  if (!ReadVarLen(length, event.kind == EventKind::Meta ? TrLater("a meta event length")
                                                        : TrLater("a SysEx length"))) {
    return false;
  }
  // Compared by subtraction, as the position is at most the size and the difference cannot wrap.
  if (length > size - pos_) {
    return Truncated(event.kind == EventKind::Meta ? TrLater("a meta event")
                                                   : TrLater("a SysEx event"));
  }
  // A view into the track's bytes, valid as long as they are.
  event.payload = track_.data.subspan(pos_, length);
  pos_ += length;
  if (event.kind == EventKind::Meta && event.metaType == meta::kEndOfTrack) {
    ended_ = true;
    bytesAfterEnd_ = size - pos_;
    pos_ = size;  // what follows the end-of-track event is not read
  }
  return true;
}

}  // namespace notarex::midi
