/*
 * Places a window by its outer bounds and reports them for saving, although Qt sizes the client
 * area and the frame's thickness may become known only later. SetOuterBounds sizes with the
 * margins known so far and holds the wanted outer size; CorrectForFrame subtracts the real margins
 * once they appear and lets that size go.
 */
#include "ui/window_frame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <limits>

namespace notarex {

namespace {

QSize Without(const QSize& outer, const QMargins& margins) {
  return outer - QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QList<QRect> AvailableScreenAreas() {
  QList<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    areas.append(screen->availableGeometry());
  }
  return areas;
}

// The distance between two rectangles, 0 when they meet (squared, in 64 bits).
long long SquaredDistance(const QRect& a, const QRect& b) {
  // QRect's right() and bottom() are the last pixels inside, so spans 0..99 and 150..199 give
  // max(0, 51, -199) = 51.
  const auto gap = [](long long lowA, long long highA, long long lowB, long long highB) {
    return std::max({0LL, lowB - highA, lowA - highB});
  };
  const long long dx = gap(a.left(), a.right(), b.left(), b.right());
  const long long dy = gap(a.top(), a.bottom(), b.top(), b.bottom());
  return dx * dx + dy * dy;
}

// `low` moved as little as possible so that [low, low + length) lies in [from, from + room);
// when it cannot, it starts at `from`.
int Clamped(long long low, int length, int from, int room) {
  // A length of 400 in a room of 1920 from 0 allows 1520 at most, so 1900 becomes 1520; a length
  // of 2500 gives -580, and `from` is returned.
  const long long highest = static_cast<long long>(from) + room - length;
  if (highest < from) {
    return from;
  }
  return static_cast<int>(std::clamp(low, static_cast<long long>(from), highest));
}

}  // namespace

QPoint ReachablePlace(const QRect& outer, const QList<QRect>& screens) {
  const int width = std::max(outer.width(), 1);
  const int barHeight = std::clamp(outer.height(), 1, kTitleBarHeight);
  const QRect titleBar(outer.left(), outer.top(), width, barHeight);
  const int grip = std::min(width, kTitleBarGrip);
  for (const QRect& screen : screens) {
    const QRect onScreen = titleBar.intersected(screen);
    // For a width of 800 and a screen starting at 0, left -752 leaves 48 pixels and passes; -753
    // leaves 47 and does not.
    if (onScreen.height() == barHeight && onScreen.width() >= grip) {
      return outer.topLeft();
    }
  }
  const QRect* nearest = nullptr;
  long long nearestDistance = std::numeric_limits<long long>::max();
  for (const QRect& screen : screens) {
    if (screen.isEmpty()) {
      continue;
    }
    const long long distance =
        SquaredDistance(QRect(outer.topLeft(), QSize(width, barHeight)), screen);
    // A tie keeps the earlier screen in the list.
    if (distance < nearestDistance) {
      nearest = &screen;
      nearestDistance = distance;
    }
  }
  if (nearest == nullptr) {
    return outer.topLeft();
  }
  return QPoint(
      Clamped(outer.left(), width, nearest->left(), nearest->width()),
      Clamped(outer.top(), std::max(outer.height(), 1), nearest->top(), nearest->height()));
}

WindowFrame::WindowFrame(QWidget& window, bool tellsPlace)
    : window_(window), tellsPlace_(tellsPlace) {}

QRect WindowFrame::OuterBounds() const {
  QRect bounds = window_.frameGeometry();
  if (pendingOuterSize_) {
    bounds.setSize(*pendingOuterSize_);
  }
  if (!tellsPlace_ && givenPlace_) {
    bounds.moveTopLeft(*givenPlace_);
  }
  return bounds;
}

void WindowFrame::SetOuterBounds(const QRect& outer) {
  // This is the requested corner, even when ReachablePlace substitutes another.
  givenPlace_ = outer.topLeft();
  window_.move(ReachablePlace(outer, AvailableScreenAreas()));
  // Before the native window exists the margins count as zero, so 800x600 goes to the client area
  // whole.
  const QMargins margins =
      window_.windowHandle() ? window_.windowHandle()->frameMargins() : QMargins();
  appliedMargins_ = margins;
  window_.resize(Without(outer.size(), margins));
  pendingOuterSize_ = outer.size();
  if (window_.size() != Without(outer.size(), margins)) {
    pendingOuterSize_.reset();  // the window could not take that size
  }
}

void WindowFrame::CorrectForFrame() {
  if (!pendingOuterSize_ || !window_.windowHandle() || !window_.isVisible()) {
    return;
  }
  const QMargins margins = window_.windowHandle()->frameMargins();
  // Nothing new to subtract; the outer size stays held for a later change of margins.
  if (margins.isNull() || margins == appliedMargins_) {
    return;
  }
  const QSize outer = *pendingOuterSize_;
  const QPoint position = window_.pos();
  appliedMargins_ = margins;
  // Cleared before resizing, since the resize can lead back here and must then find nothing
  // pending.
  pendingOuterSize_.reset();
  window_.resize(Without(outer, margins));
  window_.move(position);
}

}  // namespace notarex
