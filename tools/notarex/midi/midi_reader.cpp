/*
 * Splits the bytes of a MIDI file into header fields and views of its track chunks, without
 * decoding events. ReadMidiFile unwraps a RIFF container first; from then on positions count from
 * the start of `smf`, and `base` turns them back into file offsets for the messages. After the
 * header checks it walks the chunks until the declared number of tracks is found, and CheckTheRest
 * looks at what follows them. Once a track has been found, missing, cut or surplus tracks give
 * warnings, while an unusable header or a broken chunk boundary among the declared tracks gives an
 * error.
 */
#include "tools/notarex/midi/midi_reader.h"

#include "tools/notarex/texts/messages.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace notarex::midi {

using texts::Format;
using texts::Tr;
using texts::TrPlural;

namespace {

constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kMinHeaderLength = 6;

// The caller must have checked that four bytes exist at `at`. Widening before the shift keeps a
// first byte of 0x80 or more out of the sign bit of an int.
std::uint32_t BigEndian32(Bytes b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

// RIFF stores its lengths with the low byte first: 06 00 00 00 is 6 here, but 0x06000000 to
// BigEndian32.
std::uint32_t LittleEndian32(Bytes b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}

bool HasTag(Bytes b, std::size_t at, std::string_view tag) {
  // A tag that would run past the end counts as a mismatch, so callers may test short input
  // without a size check.
  if (at + tag.size() > b.size()) {
    return false;
  }
  return std::equal(tag.begin(), tag.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char c, std::uint8_t x) { return static_cast<std::uint8_t>(c) == x; });
}

// Unlike HasTag this does not check the size: the callers make sure that a whole 8-byte chunk
// header lies at `at`.
bool IsPrintableTag(Bytes b, std::size_t at) {
  for (std::size_t i = at; i < at + 4; ++i) {
    if (b[i] < 0x20 || b[i] > 0x7E) {
      return false;
    }
  }
  return true;
}

ReadResult Fail(std::string message) {
  ReadResult result;
  result.error = std::move(message);
  return result;
}

// The "data" chunk of a RIFF RMID file and its offset in the file, or why there is none.
struct RiffData {
  bool ok = false;
  Bytes data;
  std::size_t offset = 0;
  std::string error;
};

RiffData FindRiffData(Bytes bytes) {
  RiffData result;
  // The tag, the RIFF length and the form type take 12 bytes. The RIFF length is not consulted;
  // the file's real size bounds the walk.
  if (bytes.size() < 12) {
    result.error = Tr("truncated RIFF header");
    return result;
  }
  if (!HasTag(bytes, 8, "RMID")) {
    result.error = Tr("RIFF file of another kind than RMID");
    return result;
  }
  std::size_t pos = 12;
  while (pos + kChunkHeaderSize <= bytes.size()) {
    // Held in 64 bits so that `start + length` cannot wrap where std::size_t has 32 bits.
    const std::uint64_t length = LittleEndian32(bytes, pos + 4);
    const std::size_t start = pos + kChunkHeaderSize;
    // A "data" chunk that claims more than the file holds is cut, not refused: start 20 and length
    // 100 in a file of 60 bytes give a view of 40 bytes.
    const std::size_t end =
        static_cast<std::size_t>(std::min<std::uint64_t>(start + length, bytes.size()));
    if (HasTag(bytes, pos, "data")) {
      result.ok = true;
      result.data = bytes.subspan(start, end - start);
      result.offset = start;
      return result;
    }
    // RIFF chunks of odd length are followed by a pad byte.
    const std::uint64_t next = start + length + (length & 1U);
    // Compared before the cast below, which therefore loses nothing. A chunk at 12 with length 5
    // has its next one at 20 + 5 + 1 = 26.
    if (next >= bytes.size()) {
      break;
    }
    pos = static_cast<std::size_t>(next);
  }
  result.error = Tr("RIFF MIDI file without a \"data\" chunk");
  return result;
}

// What follows the declared tracks: further track chunks are counted (they are not
// read), other chunks are skipped, and bytes that do not form a chunk end the walk.
void CheckTheRest(Bytes smf, std::uint64_t pos, std::size_t base, MidiFile& file) {
  int extraTracks = 0;
  while (pos + kChunkHeaderSize <= smf.size()) {
    const auto at = static_cast<std::size_t>(pos);
    if (!IsPrintableTag(smf, at)) {
      break;
    }
    if (HasTag(smf, at, "MTrk")) {
      ++extraTracks;
    }
    // No pad byte is added here, unlike in the RIFF walk. A length that reaches past the end moves
    // `pos` beyond `smf.size()`, which ends the loop.
    pos = at + kChunkHeaderSize + std::uint64_t{BigEndian32(smf, at + 4)};
  }
  if (extraTracks > 0) {
    file.warnings.push_back(Format(
        TrPlural("the file holds %s more track chunk than the header declares; it is not converted",
                 "the file holds %s more track chunks than the header declares; they are not "
                 "converted",
                 static_cast<std::uint64_t>(extraTracks)),
        {std::to_string(extraTracks)}));
  }
  // The test also protects the unsigned subtraction, as `pos` may lie past the end after a cut
  // chunk. With 100 bytes and `pos` at 97, 3 bytes are reported.
  if (pos < smf.size()) {
    const std::uint64_t stray = smf.size() - pos;
    file.warnings.push_back(
        Format(TrPlural("%s byte after the last chunk (from offset %s) not read",
                        "%s bytes after the last chunk (from offset %s) not read", stray),
               {std::to_string(stray), std::to_string(base + pos)}));
  }
}

// Compares only the shorter of the two lengths, so "MT", "MThd" and a longer head starting with
// "MThd" all match, and so does an empty head.
bool IsPrefixOf(Bytes head, std::string_view tag) {
  const std::size_t n = std::min(head.size(), tag.size());
  return std::equal(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(n), tag.begin(),
                    [](std::uint8_t x, char c) { return static_cast<std::uint8_t>(c) == x; });
}

}  // namespace

std::string CheckMidiSignature(Bytes head) {
  if (IsPrefixOf(head, "MThd")) {
    return {};
  }
  if (IsPrefixOf(head, "RIFF")) {
    // Below 12 bytes the form type is not complete yet, so a RIFF head is accepted here and left
    // to ReadMidiFile to judge.
    return head.size() < 12 || HasTag(head, 8, "RMID") ? std::string()
                                                       : Tr("RIFF file of another kind than RMID");
  }
  return Tr("not a MIDI file (no \"MThd\" header)");
}

ReadResult ReadMidiFile(Bytes bytes) {
  if (bytes.empty()) {
    return Fail(Tr("empty file"));
  }
  Bytes smf = bytes;
  std::size_t base = 0;  // offset of `smf` in the file
  if (HasTag(bytes, 0, "RIFF")) {
    RiffData riff = FindRiffData(bytes);
    if (!riff.ok) {
      return Fail(std::move(riff.error));
    }
    smf = riff.data;
    base = riff.offset;
  }
  if (!HasTag(smf, 0, "MThd")) {
    // A beginning such as "MT" is called truncated rather than foreign. An empty `smf` also comes
    // here, from a RIFF "data" chunk of length 0.
    if (smf.size() < 4 && std::string_view("MThd").starts_with(std::string_view(
                              reinterpret_cast<const char*>(smf.data()), smf.size()))) {
      return Fail(Tr("truncated header"));
    }
    return Fail(Tr("not a MIDI file (no \"MThd\" header)"));
  }
  // From here on the bytes up to `smf[13]` can be read without further checks.
  if (smf.size() < kChunkHeaderSize + kMinHeaderLength) {
    return Fail(Format(Tr("truncated header (%s bytes)"), {std::to_string(smf.size())}));
  }
  const std::uint64_t headerLength = BigEndian32(smf, 4);
  // A longer header is accepted: its extra bytes are skipped because the chunk walk starts after
  // the declared length.
  if (headerLength < kMinHeaderLength) {
    return Fail(Format(Tr("header length %s is less than 6"), {std::to_string(headerLength)}));
  }
  ReadResult result;
  MidiFile& file = result.file;
  file.format = (smf[8] << 8) | smf[9];
  file.declaredTracks = (smf[10] << 8) | smf[11];
  if (file.format > 2) {
    return Fail(Format(Tr("unknown format %s"), {std::to_string(file.format)}));
  }
  if (file.declaredTracks == 0) {
    return Fail(Tr("the header declares no tracks"));
  }
  // The top bit of the division selects SMPTE time; when it is clear, the two bytes form a tick
  // count of at most 32767.
  if ((smf[12] & 0x80) != 0) {
    file.division.smpte = true;
    // The rate is stored as a negative two's complement byte: 0xE7 is -25, which gives 25.
    file.division.framesPerSecond = -static_cast<std::int8_t>(smf[12]);
    file.division.ticksPerFrame = smf[13];
    const int fps = file.division.framesPerSecond;
    if (fps != 24 && fps != 25 && fps != 29 && fps != 30) {
      return Fail(Format(Tr("unknown SMPTE frame rate %s"), {std::to_string(fps)}));
    }
    if (file.division.ticksPerFrame == 0) {
      return Fail(Tr("SMPTE division with 0 ticks per frame"));
    }
  } else {
    file.division.ticksPerQuarter = (smf[12] << 8) | smf[13];
    if (file.division.ticksPerQuarter == 0) {
      return Fail(Tr("division is 0 ticks per quarter note"));
    }
  }

  std::uint64_t pos = kChunkHeaderSize + headerLength;
  const auto wanted = static_cast<std::size_t>(file.declaredTracks);
  while (file.tracks.size() < wanted && pos + kChunkHeaderSize <= smf.size()) {
    const auto at = static_cast<std::size_t>(pos);
    // Without a plausible tag the chunk boundary is lost, so reading fails even when earlier
    // tracks were whole; after the declared tracks CheckTheRest merely stops.
    if (!IsPrintableTag(smf, at)) {
      return Fail(Format(Tr("stray bytes at offset %s where a chunk should begin"),
                         {std::to_string(base + at)}));
    }
    const std::uint64_t length = BigEndian32(smf, at + 4);
    const std::size_t start = at + kChunkHeaderSize;
    const std::uint64_t end = start + length;
    if (HasTag(smf, at, "MTrk")) {
      TrackChunk track;
      // Start 22 and length 100 in 62 bytes give an end of 122: the track is kept with its 40
      // bytes and marked.
      track.clampedToFileEnd = end > smf.size();
      const auto clampedEnd = static_cast<std::size_t>(std::min<std::uint64_t>(end, smf.size()));
      track.data = smf.subspan(start, clampedEnd - start);
      track.fileOffset = base + start;
      file.tracks.push_back(track);
      if (track.clampedToFileEnd) {
        file.warnings.push_back(Format(Tr("track %s declares %s bytes, but the file ends after %s"),
                                       {std::to_string(file.tracks.size()), std::to_string(length),
                                        std::to_string(clampedEnd - start)}));
      }
    }
    // Other chunk kinds are skipped.
    pos = end;
  }
  if (file.tracks.empty()) {
    // The walk stopped short of `wanted`, so bytes left at `pos` number fewer than the 8 of a
    // chunk header.
    if (pos < smf.size()) {
      return Fail(Format(Tr("truncated: the file ends inside a chunk header at offset %s"),
                         {std::to_string(base + pos)}));
    }
    return Fail(Tr("no track chunk in the file"));
  }
  if (file.tracks.size() < wanted) {
    file.warnings.push_back(Format(Tr("the header declares %s tracks, the file holds %s"),
                                   {std::to_string(wanted), std::to_string(file.tracks.size())}));
    // A file cut short inside the header of the next chunk: the tracks before it are
    // whole, and the few bytes of the cut header are named.
    if (pos < smf.size()) {
      const std::uint64_t cut = smf.size() - pos;
      file.warnings.push_back(Format(
          TrPlural("the file ends inside a chunk header: %s byte (from offset %s) not read",
                   "the file ends inside a chunk header: %s bytes (from offset %s) not read", cut),
          {std::to_string(cut), std::to_string(base + pos)}));
    }
  } else {
    CheckTheRest(smf, pos, base, file);
  }
  // Set last, so that `ok` is true only after every check has passed.
  result.ok = true;
  return result;
}

}  // namespace notarex::midi
