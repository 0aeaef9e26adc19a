#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

// The outer bounds of a top-level window (its frame included), which the settings keep as
// Top, Left, Height and Width. A window manager reports its frame only after it has framed
// the window, so an outer size set before then is held and the client size corrected once
// the frame is known.
class WindowFrame {
 public:
  explicit WindowFrame(QWidget& window);

  // The bounds to save: the outer size still held, or the frame as it now is.
  QRect OuterBounds() const;
  // Moves the window and sizes it so that its frame measures `outer`.
  void SetOuterBounds(const QRect& outer);
  // Resizes the client area for the frame that is now known; run on every expose,
  // activation, move and resize of the window.
  void CorrectForFrame();

 private:
  QWidget& window_;
  std::optional<QSize> pendingOuterSize_;
  QMargins appliedMargins_;
};
