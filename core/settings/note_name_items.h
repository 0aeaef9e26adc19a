#pragma once

#include <array>
#include <cstddef>

// The note-name styles the window offers, as the items under MMScale in the order of
// their positions. A position is the setting Scale (0 to kHighestScale) and the digit
// of the converter's note-name switch ("/x<position>"), so the order is the converter's
// (tools/notarex/midi/note_names.h; tests/notarex/converter_args_test.cpp holds the two
// to each other).
//
// A new item is a row here, its component MMCnvx<position> with its handler
// MMCnvx<position>Click (ui/main_window_layout.h, ui/main_window.h), and the style in
// the converter.

namespace notarex {

struct NoteNameItem {
  const char* name;     // the component's name
  const char* caption;  // UTF-8
};

inline constexpr std::array<NoteNameItem, 3> kNoteNameItems = {{
    {"MMCnvx0", "イタリア系(&0)"},  // Italian
    {"MMCnvx1", "英米系(&1)"},      // English/American
    {"MMCnvx2", "独系(&2)"},        // German
}};

static_assert(!kNoteNameItems.empty() && kNoteNameItems.size() <= 10,
              "the note-name switch holds one digit");

inline constexpr int kHighestScale = static_cast<int>(kNoteNameItems.size()) - 1;

// Whether `scale` is the position of an item.
constexpr bool IsScale(int scale) {
  return scale >= 0 && scale <= kHighestScale;
}

}  // namespace notarex
