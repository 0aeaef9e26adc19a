/*
 * Decodes the bytes of one track into MIDI events, one for each successful Next() call, with
 * absolute ticks and file offsets. The calls share the read position, the tick count and the
 * running status, so events must be read in order. Next() returns false both at the normal end and
 * on an error. Errors go through Fail, which keeps the message and ends the reading.
 */
#include "track_event_reader.h"

#include <cstdio>

namespace notarex::midi {

namespace {

std::string Hex(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

}  // namespace

TrackEventReader::TrackEventReader(const TrackChunk& track) : track_(track) {}

// Moving the position to the end stops further decoding after an error. The constant false lets
// callers write "return Fail(...)".
bool TrackEventReader::Fail(std::string message) {
  error_ = std::move(message);
  pos_ = track_.data.size();
  return false;
}

bool TrackEventReader::Truncated(const char* what) {
  const std::size_t offset = track_.fileOffset + track_.data.size();
  if (track_.clampedToFileEnd) {
    return Fail(std::string("truncated: the file ends inside ") + what + " at offset " +
                std::to_string(offset));
  }
  return Fail(std::string(what) + " runs past the end of its track (track ends at offset " +
              std::to_string(offset) + ")");
}

// Seven bits come from each byte, highest first; a set top bit means another byte follows. 0x81
// 0x48 gives (1 << 7) | 0x48 = 200. Four bytes carry 28 bits, so `value` cannot overflow.
bool TrackEventReader::ReadVarLen(std::uint32_t& value, const char* what) {
  const Bytes data = track_.data;
  const std::size_t start = pos_;
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos_ >= data.size()) {
      return Truncated(what);
    }
    const std::uint8_t byte = data[pos_++];
    value = (value << 7) | (byte & 0x7FU);
    if ((byte & 0x80U) == 0) {
      return true;
    }
  }
  return Fail(std::string(what) + " longer than 4 bytes at offset " +
              std::to_string(track_.fileOffset + start));
}

bool TrackEventReader::Next(MidiEvent& event) {
  const Bytes data = track_.data;
  if (ended_ || failed() || pos_ >= data.size()) {
    return false;
  }
  event.fileOffset = track_.fileOffset + pos_;
  std::uint32_t delta = data[pos_];
  // The position has not moved yet, so ReadVarLen can start again from this same byte when the
  // value is longer.
  if (delta < 0x80) {  // most delta times are one byte
    ++pos_;
  } else if (!ReadVarLen(delta, "a delta time")) {
    return false;
  }
  if (pos_ >= data.size()) {
    return Truncated("an event");
  }
  const std::size_t statusOffset = track_.fileOffset + pos_;
  std::uint8_t status = data[pos_];
  if ((status & 0x80U) != 0) {
    ++pos_;
  } else if (runningStatus_ != 0) {
    status = runningStatus_;
  } else {
    return Fail("data byte " + Hex(status) + " without a running status at offset " +
                std::to_string(statusOffset));
  }
  tick_ += delta;
  event.tick = tick_;
  event.status = status;
  event.payload = {};
  event.metaType = 0;
  event.data1 = 0;
  event.data2 = 0;

  if (status < 0xF0) {
    runningStatus_ = status;
    event.channel = status & 0x0FU;
    // Relies on EventKind listing the channel messages in status order: 0x93 gives channel 3 and
    // kind 9 - 8 = 1.
    event.kind = static_cast<EventKind>((status >> 4) - 8);
    const int length =
        (event.kind == EventKind::ProgramChange || event.kind == EventKind::ChannelPressure) ? 1
                                                                                             : 2;
    if (pos_ + static_cast<std::size_t>(length) > data.size()) {
      return Truncated("an event");
    }
    for (int i = 0; i < length; ++i) {
      const std::uint8_t byte = data[pos_];
      if ((byte & 0x80U) != 0) {
        return Fail("status byte " + Hex(byte) + " where a data byte belongs at offset " +
                    std::to_string(track_.fileOffset + pos_));
      }
      (i == 0 ? event.data1 : event.data2) = byte;
      ++pos_;
    }
    return true;
  }

  event.channel = 0;
  if (status == 0xFF) {
    if (pos_ >= data.size()) {
      return Truncated("a meta event");
    }
    event.kind = EventKind::Meta;
    event.metaType = data[pos_++];
  } else if (status == 0xF0 || status == 0xF7) {
    event.kind = EventKind::SysEx;
  } else {
    return Fail("unexpected status byte " + Hex(status) + " at offset " +
                std::to_string(statusOffset));
  }
  std::uint32_t length = 0;
  if (!ReadVarLen(length,
                  event.kind == EventKind::Meta ? "a meta event length" : "a SysEx length")) {
    return false;
  }
  // The position is at most data.size() here, so the subtraction cannot wrap.
  if (length > data.size() - pos_) {
    return Truncated(event.kind == EventKind::Meta ? "a meta event" : "a SysEx event");
  }
  // The payload is a view of the track's bytes, valid only as long as they are.
  event.payload = data.subspan(pos_, length);
  pos_ += length;
  // The end event itself is still delivered; the next call returns false, even if bytes follow.
  if (event.kind == EventKind::Meta && event.metaType == meta::kEndOfTrack) {
    ended_ = true;
  }
  return true;
}

}  // namespace notarex::midi
