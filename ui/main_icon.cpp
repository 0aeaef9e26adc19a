#include "ui/main_icon.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtMath>

// The resources are compiled into a static library; register them before first use.
// (Q_INIT_RESOURCE declares a global function, so this stays outside any namespace.)
static void EnsureResources() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(resources);
    return true;
  }();
  (void)registered;
}

namespace notarex {

QByteArray MainIconBytes() {
  EnsureResources();
  QFile file(QString::fromLatin1(kMainIconPath));
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return file.readAll();
}

QPixmap MainIconPixmap(qreal devicePixelRatio) {
  QByteArray bytes = MainIconBytes();
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "ico");
  const QImage first = reader.read();
  if (devicePixelRatio <= 1.0) {
    return QPixmap::fromImage(first);
  }
  const int wanted = qCeil(32 * devicePixelRatio);
  QImage best;
  for (int index = 1; index < reader.imageCount(); ++index) {
    if (!reader.jumpToImage(index)) {
      continue;
    }
    const QImage image = reader.read();
    if (image.width() >= wanted && image.depth() == 32 &&
        (best.isNull() || image.width() < best.width())) {
      best = image;
    }
  }
  if (best.isNull()) {
    return QPixmap::fromImage(first);
  }
  if (best.width() != wanted) {
    // Premultiplied, so that transparent pixels lend no colour to the edges.
    best = best.convertToFormat(QImage::Format_ARGB32_Premultiplied)
               .scaled(wanted, wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  QPixmap picture = QPixmap::fromImage(best);
  picture.setDevicePixelRatio(devicePixelRatio);
  return picture;
}

QIcon MainIcon() {
  // Every size of the file, so that the system picks the one for its scaling (the
  // taskbar, the window's title bar).
  QIcon icon;
  QByteArray bytes = MainIconBytes();
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "ico");
  for (int index = 0; index < reader.imageCount(); ++index) {
    if (reader.jumpToImage(index)) {
      icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
  }
  return icon;
}

void InstallApplicationIcon() {
  if (QApplication::windowIcon().isNull()) {
    QApplication::setWindowIcon(MainIcon());
  }
}

MessageAnswer IconInstallingMessageBoxes::Show(std::string_view text, std::string_view caption,
                                               MessageButtons buttons) {
  InstallApplicationIcon();
  return shown_.Show(text, caption, buttons);
}

}  // namespace notarex
