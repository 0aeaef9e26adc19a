#pragma once

class QWidget;

namespace notarex {

// Puts a top-level window in front of all others (`onTop`) or back into the ordinary
// stacking order, keeping its place, size and visibility.
void SetStaysOnTop(QWidget& window, bool onTop);

}  // namespace notarex
