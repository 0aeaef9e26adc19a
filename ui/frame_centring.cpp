#include "ui/frame_centring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

QPoint FrameCentredPosition(const QRect& screen, const QSize& client, const QMargins& frame) {
  const int width = client.width() + frame.left() + frame.right();
  const int height = client.height() + frame.top() + frame.bottom();
  return {screen.x() + (screen.width() - width) / 2, screen.y() + (screen.height() - height) / 2};
}

FrameCentring::FrameCentring(QWidget* window) : QObject(window), window_(window) {
  window_->installEventFilter(this);
}

void FrameCentring::Centre() {
  pending_ = !CentreByKnownFrame();
}

bool FrameCentring::CentreByKnownFrame() {
  QScreen* target =
      window_->screen() != nullptr ? window_->screen() : QGuiApplication::primaryScreen();
  if (target == nullptr) {
    return true;  // nowhere to centre on
  }
  // With the native window in place the platform knows the frame, if it can tell yet.
  window_->winId();
  const QMargins frame =
      window_->windowHandle() != nullptr ? window_->windowHandle()->frameMargins() : QMargins();
  // move() places the frame's top-left corner.
  window_->move(FrameCentredPosition(target->geometry(), window_->size(), frame));
  return !frame.isNull();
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
