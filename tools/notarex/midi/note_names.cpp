#include "tools/notarex/midi/note_names.h"

namespace notarex::midi {

std::string_view PitchClassName(int pitchClass, NoteNameStyle style) {
  const auto index = static_cast<std::size_t>(((pitchClass % 12) + 12) % 12);
  return RowOf(style).pitchClassNames[index];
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
  return RowOf(style).headerWord;
}

}  // namespace notarex::midi
