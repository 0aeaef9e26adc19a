#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace notarex {

// Keeps the outer bounds (frame included) of a top-level window, the settings' Top, Left,
// Height and Width, holding an outer size set before the window manager's frame is known.
// Where the windowing system tells no window its place (Wayland), the place saved is the
// one the window was given, never one Qt makes up; the size is the window's own.
class WindowFrame {
 public:
  explicit WindowFrame(QWidget& window, bool tellsPlace = true);

  // The bounds to save: the outer size still held, or the frame as it now is; the
  // frame's place, or where the place is not told, the place last given.
  QRect OuterBounds() const;
  // Moves the window and sizes it so that its frame measures `outer`; a place off every
  // screen gives way to one where the title bar can be reached (ReachablePlace).
  void SetOuterBounds(const QRect& outer);
  // Resizes the client area for the frame that is now known; run on every expose,
  // activation, move and resize of the window.
  void CorrectForFrame();

 private:
  QWidget& window_;
  bool tellsPlace_;
  std::optional<QPoint> givenPlace_;
  std::optional<QSize> pendingOuterSize_;
  QMargins appliedMargins_;
};

// The top-left corner for a window of the outer bounds `outer` on the screens whose
// available areas are `screens`: `outer`'s own when a stretch of its title bar (the top
// kTitleBarHeight pixels, at least kTitleBarGrip wide or the whole width) lies whole on
// one screen; otherwise the nearest place on the screen nearest to the window, where the
// title bar lies on that screen (a window larger than the screen keeps its top-left
// corner on it). No screen: `outer`'s own.
inline constexpr int kTitleBarHeight = 24;
inline constexpr int kTitleBarGrip = 48;
QPoint ReachablePlace(const QRect& outer, const QList<QRect>& screens);

}  // namespace notarex
