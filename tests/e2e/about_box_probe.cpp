// Shows the About box on the display it is started on, once a window manager frames new
// windows there, and, once the box is framed, writes the screen's and the box's outer frame's
// geometry to the file named by its argument: "framed screen x y w h frame x y w h". It waits (up
// to 20 s each) for the frame to be known and then for the frame to be centred, so that a box that
// is never centred is reported where it stays.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

#include "ui/about_box.h"

namespace {

bool Centred(const QRect& frame, const QRect& screen) {
  return std::abs(frame.center().x() - screen.center().x()) <= 1 &&
         std::abs(frame.center().y() - screen.center().y()) <= 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2) {
    return 2;
  }
  QElapsedTimer clock;
  clock.start();
  {
    // The window manager may still be starting: a first window shows when it frames
    // new windows, as it frames every window of a desktop.
    QWidget first;
    first.resize(100, 50);
    first.show();
    while (clock.elapsed() < 20000 && first.windowHandle()->frameMargins().isNull()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
  }
  notarex::TAboutBox box;
  box.show();
  clock.restart();
  QRect frame;
  QRect screen;
  bool framed = false;
  while (clock.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    framed = !box.windowHandle()->frameMargins().isNull();
    frame = box.windowHandle()->frameGeometry();
    screen = box.screen()->geometry();
    if (framed && Centred(frame, screen)) {
      break;
    }
  }
  QFile out(QString::fromLocal8Bit(argv[1]));
  if (!out.open(QIODevice::WriteOnly)) {
    return 2;
  }
  out.write(QStringLiteral("%1 screen %2 %3 %4 %5 frame %6 %7 %8 %9\n")
                .arg(framed ? QStringLiteral("framed") : QStringLiteral("unframed"))
                .arg(screen.x())
                .arg(screen.y())
                .arg(screen.width())
                .arg(screen.height())
                .arg(frame.x())
                .arg(frame.y())
                .arg(frame.width())
                .arg(frame.height())
                .toUtf8());
  return 0;
}
