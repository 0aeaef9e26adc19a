#include "ui/frame_centring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace notarex {

QPoint FrameCentredPosition(const QRect& screen, const QSize& client, const QMargins& frame) {
  const int width = client.width() + frame.left() + frame.right();
  const int height = client.height() + frame.top() + frame.bottom();
  return {screen.x() + (screen.width() - width) / 2, screen.y() + (screen.height() - height) / 2};
}

namespace {

constexpr int kRetryMilliseconds = 50;
constexpr int kRetries = 100;

}  // namespace

FrameCentring::FrameCentring(QWidget* window) : QObject(window), window_(window) {
  window_->installEventFilter(this);
  retry_.setInterval(kRetryMilliseconds);
  connect(&retry_, &QTimer::timeout, this, &FrameCentring::Retry);
}

void FrameCentring::Centre() {
  pending_ = !CentreByKnownFrame();
  retriesLeft_ = kRetries;
  if (pending_) {
    retry_.start();
  } else {
    retry_.stop();
  }
}

void FrameCentring::Retry() {
  if (pending_ && window_->isVisible()) {
    pending_ = !CentreByKnownFrame();
  }
  if (!pending_ || --retriesLeft_ <= 0) {
    retry_.stop();
  }
}

bool FrameCentring::CentreByKnownFrame() {
  QScreen* target =
      window_->screen() != nullptr ? window_->screen() : QGuiApplication::primaryScreen();
  if (target == nullptr) {
    return true;  // nowhere to centre on
  }
  // With the native window in place the platform knows the frame, if it can tell yet.
  window_->winId();
  const QWindow* native = window_->windowHandle();
  const QMargins frame = native != nullptr ? native->frameMargins() : QMargins();
  const QPoint wanted = FrameCentredPosition(target->geometry(), window_->size(), frame);
  // Done once the frame is known and stands where it should; a window manager may still
  // place a window by the position asked before its frame was known, so until then the
  // window is moved again.
  if (!frame.isNull() && native != nullptr && native->framePosition() == wanted) {
    return true;
  }
  // move() places the frame's top-left corner.
  window_->move(wanted);
  return false;
}

bool FrameCentring::eventFilter(QObject* watched, QEvent* event) {
  if (pending_ && watched == window_ && window_->isVisible()) {
    switch (event->type()) {
      case QEvent::Expose:
      case QEvent::WindowActivate:
      case QEvent::Move:
      case QEvent::Resize:
        pending_ = !CentreByKnownFrame();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace notarex
