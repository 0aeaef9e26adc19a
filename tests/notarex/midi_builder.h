#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Builds MIDI files byte by byte for the tests: a header, track chunks and a RIFF
// wrapper, with the lengths filled in (or deliberately wrong).

namespace notarex::testing {

using ByteVector = std::vector<std::uint8_t>;

inline void Append(ByteVector& out, std::initializer_list<int> bytes) {
  for (int b : bytes) {
    out.push_back(static_cast<std::uint8_t>(b));
  }
}
inline void AppendText(ByteVector& out, std::string_view text) {
  // Byte by byte: MinGW's GCC 12 at -O3 warns falsely (-Wstringop-overflow) on a range
  // inserted into an empty vector.
  for (const char c : text) {
    out.push_back(static_cast<std::uint8_t>(c));
  }
}
inline void AppendBig32(ByteVector& out, std::uint32_t v) {
  Append(out, {int(v >> 24) & 0xFF, int(v >> 16) & 0xFF, int(v >> 8) & 0xFF, int(v) & 0xFF});
}
inline void AppendLittle32(ByteVector& out, std::uint32_t v) {
  Append(out, {int(v) & 0xFF, int(v >> 8) & 0xFF, int(v >> 16) & 0xFF, int(v >> 24) & 0xFF});
}

// The header chunk: format, track count and the raw division word.
inline ByteVector Header(int format, int tracks, int division, std::uint32_t length = 6) {
  ByteVector out;
  AppendText(out, "MThd");
  AppendBig32(out, length);
  Append(out, {format >> 8, format & 0xFF, tracks >> 8, tracks & 0xFF, (division >> 8) & 0xFF,
               division & 0xFF});
  for (std::uint32_t i = 6; i < length; ++i) {
    out.push_back(0);
  }
  return out;
}

inline int SmpteDivision(int framesPerSecond, int ticksPerFrame) {
  return ((256 - framesPerSecond) << 8) | ticksPerFrame;
}

// A chunk with `events` as its body; `declaredLength` overrides the true length.
inline ByteVector Chunk(std::string_view tag, const ByteVector& body,
                        long long declaredLength = -1) {
  ByteVector out;
  AppendText(out, tag);
  AppendBig32(out, declaredLength < 0 ? static_cast<std::uint32_t>(body.size())
                                      : static_cast<std::uint32_t>(declaredLength));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline ByteVector Track(std::initializer_list<int> events) {
  ByteVector body;
  Append(body, events);
  return Chunk("MTrk", body);
}

inline ByteVector Concat(std::initializer_list<ByteVector> parts) {
  ByteVector out;
  for (const ByteVector& p : parts) {
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

// A RIFF RMID file: an odd-length chunk (with its pad byte) before "data".
inline ByteVector Rmid(const ByteVector& smf) {
  ByteVector body;
  AppendText(body, "RMID");
  AppendText(body, "LIST");
  AppendLittle32(body, 3);
  Append(body, {'a', 'b', 'c', 0});  // three bytes and the pad byte
  AppendText(body, "data");
  AppendLittle32(body, static_cast<std::uint32_t>(smf.size()));
  body.insert(body.end(), smf.begin(), smf.end());
  if (smf.size() % 2 != 0) {
    body.push_back(0);
  }
  ByteVector out;
  AppendText(out, "RIFF");
  AppendLittle32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The body of a track of `notes` notes of one beat (at 96 ticks a quarter) each, without
// its end-of-track event: 8 bytes a note.
inline ByteVector NoteTrackBody(int notes) {
  ByteVector body;
  for (int i = 0; i < notes; ++i) {
    Append(body, {0, 0x90, 40 + i % 40, 100, 0x60, 0x80, 40 + i % 40, 0});
  }
  return body;
}

// A track body with its end-of-track event after it.
inline ByteVector WithEnd(ByteVector body) {
  Append(body, {0, 0xFF, 0x2F, 0});
  return body;
}

// A format 0 file of one track of `notes` such notes.
inline ByteVector NotesFile(int notes) {
  return Concat({Header(0, 1, 96), Chunk("MTrk", WithEnd(NoteTrackBody(notes)))});
}

// About 1.6 MB of good notes in track 1; track 2 declares 10 bytes more than the file
// holds (a warning) and begins with a data byte without a running status (the error at
// offset 1600035), found only after the whole file is read.
inline ByteVector BigFileFailingLate() {
  ByteVector track1 = NoteTrackBody(200000);
  Append(track1, {0, 0xFF, 0x2F, 0});
  ByteVector track2;
  Append(track2, {0, 0x45, 0x40});
  const ByteVector notes = NoteTrackBody(10);
  track2.insert(track2.end(), notes.begin(), notes.end());
  return Concat({Header(1, 2, 96), Chunk("MTrk", track1),
                 Chunk("MTrk", track2, static_cast<long long>(track2.size()) + 10)});
}

inline std::string AsString(const ByteVector& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace notarex::testing
