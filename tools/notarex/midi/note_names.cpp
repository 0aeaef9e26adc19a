/*
 * Builds note names from fixed tables, one a style, joining the pitch class to an octave number.
 */
#include "tools/notarex/midi/note_names.h"

#include <array>

namespace notarex::midi {

namespace {

constexpr std::array<std::string_view, 12> kItalian = {"Do",  "Do#", "Re",   "Re#", "Mi",  "Fa",
                                                       "Fa#", "Sol", "Sol#", "La",  "La#", "Si"};
constexpr std::array<std::string_view, 12> kEnglish = {"C",  "C#", "D",  "D#", "E",  "F",
                                                       "F#", "G",  "G#", "A",  "A#", "B"};
// German: B is B-flat and H is B natural.
constexpr std::array<std::string_view, 12> kGerman = {"C",   "Cis", "D",   "Dis", "E", "F",
                                                      "Fis", "G",   "Gis", "A",   "B", "H"};

}  // namespace

std::string_view PitchClassName(int pitchClass, NoteNameStyle style) {
  // In C++ -1 % 12 is -1, so 12 is added and the remainder taken again, giving 11; the index stays
  // in 0..11 for negative input too.
  const auto index = static_cast<std::size_t>(((pitchClass % 12) + 12) % 12);
  switch (style) {
    case NoteNameStyle::Italian:
      return kItalian[index];
    case NoteNameStyle::German:
      return kGerman[index];
    case NoteNameStyle::English:
      // English leaves the switch for the return below, which also serves a value outside the
      // enumerators.
      break;
  }
  return kEnglish[index];
}

std::string NoteName(int note, NoteNameStyle style) {
  std::string name(PitchClassName(note, style));
  // Floor division, so that the octave is right for every note 0..127.
  const int octave = (note >= 0 ? note / 12 : (note - 11) / 12) - 1;
  // Note 60 gives 60 / 12 - 1 = 4 and note 0 gives -1, hence "C-1"; the minus sign is part of the
  // octave, not a separator.
  name += std::to_string(octave);
  return name;
}

std::string_view StyleName(NoteNameStyle style) {
  switch (style) {
    case NoteNameStyle::Italian:
      return "Italian";
    case NoteNameStyle::German:
      return "German";
    case NoteNameStyle::English:
      break;
  }
  return "English";
}

}  // namespace notarex::midi
