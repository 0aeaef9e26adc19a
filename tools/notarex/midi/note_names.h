#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/notarex/texts/messages.h"

// The note-name styles the converter writes, one row each in kNoteNameStyles: what the
// switch, the .mus header, the note lines, the output check and --help take of a style.
// One fixed spelling per pitch class (sharps, never flats); octaves in scientific
// numbering, so MIDI note 60 is middle C: C4 in English, Do4 in Italian, C4 in German.
//
// A new style is a new enumerator and its row (in the enumerator's place), plus the
// translations of its help text in po/ (bash po/catalogs.sh update .).

namespace notarex::midi {

enum class NoteNameStyle : std::uint8_t { Italian = 0, English = 1, German = 2 };

struct NoteNameStyleRow {
  NoteNameStyle style;
  // The note-name switch is "/x" (or "/X") and this digit.
  char switchDigit;
  // The style's name as the .mus header states it: "note-names: <word> (...)".
  std::string_view headerWord;
  // The names of the pitch classes from C (0) to B natural (11).
  std::array<std::string_view, 12> pitchClassNames;
  // What --help says of the switch after "/x<digit>  ", for Tr.
  const char* help;
};

inline constexpr std::array<NoteNameStyleRow, 3> kNoteNameStyles = {{
    {NoteNameStyle::Italian,
     '0',
     "Italian",
     {"Do", "Do#", "Re", "Re#", "Mi", "Fa", "Fa#", "Sol", "Sol#", "La", "La#", "Si"},
     texts::TrLater("Italian note names  (Do Do# Re ... Si)")},
    {NoteNameStyle::English,
     '1',
     "English",
     {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"},
     texts::TrLater("English note names  (C C# D ... B)")},
    // German: B is B-flat and H is B natural.
    {NoteNameStyle::German,
     '2',
     "German",
     {"C", "Cis", "D", "Dis", "E", "F", "Fis", "G", "Gis", "A", "B", "H"},
     texts::TrLater("German note names   (C Cis D ... B H)")},
}};

// The row of `style`.
constexpr const NoteNameStyleRow& RowOf(NoteNameStyle style) {
  return kNoteNameStyles[static_cast<std::size_t>(style)];
}

// The longest note name with its octave (-1 to 9) in any style, e.g. "Sol#-1": what the
// note lines make room for.
constexpr std::size_t LongestNoteName() {
  std::size_t longest = 0;
  for (const NoteNameStyleRow& row : kNoteNameStyles) {
    for (const std::string_view name : row.pitchClassNames) {
      longest = name.size() > longest ? name.size() : longest;
    }
  }
  return longest + 2;
}

namespace note_names_detail {

constexpr bool RowsAreInTheirPlacesWithDistinctDigits() {
  for (std::size_t i = 0; i < kNoteNameStyles.size(); ++i) {
    const NoteNameStyleRow& row = kNoteNameStyles[i];
    if (static_cast<std::size_t>(row.style) != i || row.switchDigit < '0' ||
        row.switchDigit > '9') {
      return false;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (kNoteNameStyles[j].switchDigit == row.switchDigit) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace note_names_detail

static_assert(note_names_detail::RowsAreInTheirPlacesWithDistinctDigits(),
              "each row of kNoteNameStyles stands at its style's value and has a digit of "
              "its own, 0 to 9");

// The style whose switch digit is `digit`; false when no style has it.
constexpr bool StyleOfDigit(char digit, NoteNameStyle& style) {
  for (const NoteNameStyleRow& row : kNoteNameStyles) {
    if (row.switchDigit == digit) {
      style = row.style;
      return true;
    }
  }
  return false;
}

// Name of the pitch class `pitchClass` (0 = C ... 11 = B natural).
std::string_view PitchClassName(int pitchClass, NoteNameStyle style);

// Name with octave of MIDI note `note` (0 to 127), e.g. "C#4", "Sol#3", "H-1".
std::string NoteName(int note, NoteNameStyle style);

// The style's name as the .mus header states it: "Italian", "English", "German".
std::string_view StyleName(NoteNameStyle style);

}  // namespace notarex::midi
