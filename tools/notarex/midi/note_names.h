#pragma once

#include <string>
#include <string_view>

// Note names in the three styles the converter writes. One fixed spelling per pitch
// class (sharps, never flats); octaves in scientific numbering, so MIDI note 60 is
// middle C: C4 in English, Do4 in Italian, C4 in German.

namespace notarex::midi {

enum class NoteNameStyle { Italian = 0, English = 1, German = 2 };

// Name of the pitch class `pitchClass` (0 = C ... 11 = B natural).
std::string_view PitchClassName(int pitchClass, NoteNameStyle style);

// Name with octave of MIDI note `note` (0 to 127), e.g. "C#4", "Sol#3", "H-1".
std::string NoteName(int note, NoteNameStyle style);

// The style's name as the .mus header states it: "Italian", "English", "German".
std::string_view StyleName(NoteNameStyle style);

}  // namespace notarex::midi
