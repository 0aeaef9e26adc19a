#include <QDir>
#include <QUrl>
#include <algorithm>

#include "ui/path_text.h"

namespace notarex {

std::string PathBytes(const QString& text) {
  return text.toStdString();  // UTF-8
}

QString PathText(const QByteArray& bytes) {
  return QString::fromUtf8(bytes);
}

std::string NativeSeparators(std::string path) {
  // In UTF-8 the byte of "/" is never part of another character.
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::optional<DroppedPath> DroppedLocalPath(const QUrl& url) {
  // "file:///C:/a/b.mid" and, from a share, "file://server/share/b.mid"; Windows names are
  // UTF-16, so every name has a text.
  if (!url.isLocalFile()) {
    return std::nullopt;
  }
  return DroppedPath{QDir::toNativeSeparators(url.toLocalFile()), std::nullopt};
}

}  // namespace notarex
