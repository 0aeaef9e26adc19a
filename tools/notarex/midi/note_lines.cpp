/*
 * Builds the 128 note names once for Write to look up, and resets its memory between runs.
 */
#include "tools/notarex/midi/note_lines.h"

namespace notarex::midi {

NoteLines::NoteLines(NoteNameStyle style) {
  for (std::size_t n = 0; n < names_.size(); ++n) {
    names_[n] = NoteName(static_cast<int>(n), style);
  }
}

void NoteLines::Restart() {
  lastStart_ = kNoTick;
  starts_ = {};
  ends_ = {};
}

}  // namespace notarex::midi
