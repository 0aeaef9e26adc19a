#pragma once

class QWidget;

namespace notarex {

// Puts a top-level window in front of all others (`onTop`) or back into the ordinary
// stacking order, keeping its place, size and visibility. Where the windowing system
// keeps no window in front on request (`keepsInFront` false: Wayland), the window is left
// as it is: the option stays what the menu shows and is saved, for the systems that do.
void SetStaysOnTop(QWidget& window, bool onTop, bool keepsInFront);

}  // namespace notarex
