#include "tools/notarex/midi/note_lines.h"

#include <cassert>

namespace notarex::midi {

NoteLines::NoteLines(NoteNameStyle style) {
  for (std::size_t n = 0; n < names_.size(); ++n) {
    const std::string name = NoteName(static_cast<int>(n), style);
    // The longest is "Sol#-1".
    assert(name.size() <= names_[n].text.size());
    std::memcpy(names_[n].text.data(), name.data(), name.size());
    names_[n].length = name.size();
  }
}

void NoteLines::Restart() {
  lastStart_ = kNoTick;
  starts_ = {};
  ends_ = {};
}

}  // namespace notarex::midi
