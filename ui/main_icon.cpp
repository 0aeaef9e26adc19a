#include "ui/main_icon.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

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

QPixmap MainIconPixmap() {
  QByteArray bytes = MainIconBytes();
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "ico");
  return QPixmap::fromImage(reader.read());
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
