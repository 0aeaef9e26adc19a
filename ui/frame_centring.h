#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

class QWidget;

namespace notarex {

// Centring a top-level window on its screen by its outer frame: title bar and borders
// included. The window manager's frame is known only after the window has been shown
// and framed, so the window is centred by what is known when it is shown and centred
// again once its frame is known.

// The position of the frame's top-left corner that centres a window with client size
// `client` and frame margins `frame` on `screen`.
QPoint FrameCentredPosition(const QRect& screen, const QSize& client, const QMargins& frame);

// Keeps one window centred by its frame from each Centre() until its frame is known.
class FrameCentring : public QObject {
  Q_OBJECT

 public:
  // Watches `window`'s events; it is the parent, so it lives as long as the window.
  explicit FrameCentring(QWidget* window);

  // Centres the window now and again until its frame is known and the frame stands
  // centred: at the window's next expose, activation, move or resize, and, as window
  // managers may announce the frame or place the window without any of these, at the
  // turns of a short poll (about five seconds at most).
  void Centre();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Centres by the frame as far as it is known; true once the frame is known and the
  // window stands centred by it.
  bool CentreByKnownFrame();

  // One turn of the poll.
  void Retry();

  QWidget* window_;
  bool pending_ = false;
  QTimer retry_;
  int retriesLeft_ = 0;
};

}  // namespace notarex
