#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace notarex {

// Keeps the outer bounds (frame included) of a top-level window, the settings' Top, Left,
// Height and Width, holding an outer size set before the window manager's frame is known.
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

}  // namespace notarex
