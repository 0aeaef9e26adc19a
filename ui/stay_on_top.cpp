#include "ui/stay_on_top.h"

#include <QWidget>

namespace notarex {

void SetStaysOnTop(QWidget& window, bool onTop, bool keepsInFront) {
  // Changing the flag there would only hide the window and show it again, for nothing.
  if (!keepsInFront || window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) {
    return;
  }
  // Changing the flag makes Qt hide the window and create it anew.
  const QPoint position = window.pos();
  const QSize clientSize = window.size();
  const bool visible = window.isVisible();
  window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  window.move(position);
  window.resize(clientSize);
  if (visible) {
    window.show();
  }
}

}  // namespace notarex
