/*
 * Converts between a window's outer size, frame included, and the client size that Qt resizes,
 * holding the requested outer size until differing frame margins allow one correction.
 */
#include "ui/window_frame.h"

#include <QWidget>
#include <QWindow>

namespace notarex {

namespace {

QSize Without(const QSize& outer, const QMargins& margins) {
  // Margins of 8 left, right and bottom and 31 on top turn 800x600 into 784x561.
  return outer - QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

}  // namespace

WindowFrame::WindowFrame(QWidget& window) : window_(window) {}

QRect WindowFrame::OuterBounds() const {
  if (pendingOuterSize_) {
    return QRect(window_.frameGeometry().topLeft(), *pendingOuterSize_);
  }
  return window_.frameGeometry();
}

void WindowFrame::SetOuterBounds(const QRect& outer) {
  window_.move(outer.topLeft());
  // Without a native window the margins count as zero, so the client area temporarily takes the
  // full outer size.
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
  if (margins.isNull() || margins == appliedMargins_) {
    return;
  }
  const QSize outer = *pendingOuterSize_;
  const QPoint position = window_.pos();
  appliedMargins_ = margins;
  // Cleared before resizing, since the resize can trigger this method again, which then returns at
  // the first check.
  pendingOuterSize_.reset();
  window_.resize(Without(outer, margins));
  window_.move(position);
}

}  // namespace notarex
