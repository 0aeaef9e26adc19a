#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/notarex/midi/byte_sink.h"
#include "tools/notarex/midi/note_names.h"

// What must hold of every .mus text the writer produces (docs/mus-format.md): valid
// UTF-8 with line feeds only; the header lines in their order with their fields; one
// empty line before each track, and each track's lines in their order; decimal numbers
// without sign, leading zeros or overflow (64 bits); positions and seconds that never go
// back within a track; notes that end no later than their track; note names of the
// chosen style. It is checked line by line as the text is written, so a text of any
// size costs only its longest line in memory. The fuzzer and the tests use it.

namespace notarex::midi {

// The header's note-names line of `style`: "note-names: English (C C# ... B), scientific
// octaves, MIDI note 60 = C4".
std::string NoteNamesLine(NoteNameStyle style);

class MusOutputCheck final : public ByteSink {
 public:
  explicit MusOutputCheck(NoteNameStyle style);

  // Takes the next bytes of the text; always true (checking never fails the writer).
  bool Write(std::string_view bytes) override;

  // Ends the text: "" when all bytes written, taken as a whole .mus text, hold; else the
  // first fault, as "line N: what is wrong".
  std::string Finish();

  // The number of bytes written so far.
  std::uint64_t size() const { return size_; }

 private:
  enum class Expect {
    Magic,
    Source,
    Format,
    Division,
    Tracks,
    NoteNames,
    Positions,
    NoteColumns,
    TempoMap,
    Tempo,  // tempo lines (of the header, or of a format-2 track)
    TimeSignature,
    Blank,  // the empty line before a track
    Track,
    Name,
    Notes,
    NoteOrEnd,
    AfterEnd,  // the text may end, or the next track begins
  };

  struct Position {
    std::uint64_t major = 0;  // bar, or frame
    std::uint64_t minor = 0;  // beat, unused with SMPTE
    std::uint64_t tick = 0;
  };

  void CheckLine(std::string_view line);
  bool Fail(std::string message);
  bool ParsePosition(std::string_view text, Position& position) const;
  bool CheckMapLine(std::string_view key, const std::vector<std::string_view>& fields);
  bool CheckNote(const std::vector<std::string_view>& fields);
  bool CheckEnd(const std::vector<std::string_view>& fields);

  NoteNameStyle style_;
  std::string noteNamesLine_;
  std::string pending_;                   // the line being written, up to its line feed
  std::vector<std::string_view> fields_;  // of the line being checked, kept for its capacity
  std::uint64_t size_ = 0;
  std::uint64_t lineNumber_ = 0;
  std::string error_;
  Expect expect_ = Expect::Magic;

  std::uint64_t format_ = 0;
  bool smpte_ = false;
  std::uint64_t declaredTracks_ = 0;
  std::uint64_t tracksSeen_ = 0;
  // The tempo and time-signature lines of the current map: last tick, count.
  std::uint64_t lastTempoTick_ = 0;
  std::uint64_t tempoLines_ = 0;
  std::uint64_t lastSignatureTick_ = 0;
  std::uint64_t signatureLines_ = 0;
  std::uint64_t lastMapMillis_ = 0;
  // The current track.
  std::uint64_t notesDeclared_ = 0;
  std::uint64_t notesSeen_ = 0;
  Position lastStart_;
  std::uint64_t lastStartMillis_ = 0;
  std::uint64_t latestNoteEndMillis_ = 0;
  std::uint64_t longestNoteTicks_ = 0;
};

// Checks a whole .mus text written in `style`: "" when it holds, else the first fault.
std::string CheckMusOutput(std::string_view text, NoteNameStyle style);

}  // namespace notarex::midi
