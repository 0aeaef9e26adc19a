#include <QFile>
#include <QUrl>

#include "ui/path_text.h"

namespace notarex {

std::string PathBytes(const QString& text) {
  return QFile::encodeName(text).toStdString();
}

QString PathText(const QByteArray& bytes) {
  return QFile::decodeName(bytes);
}

std::string NativeSeparators(std::string path) {
  return path;
}

std::optional<DroppedPath> DroppedLocalPath(const QUrl& url) {
  // Only files of this machine: "file://otherhost/..." is not one.
  if (!url.isLocalFile() || !url.host().isEmpty()) {
    return std::nullopt;
  }
  // A decoded path without U+FFFD came from valid UTF-8 and its text encodes back to the
  // path; otherwise the bytes are taken from the percent-encoded path.
  DroppedPath path{url.toLocalFile(), std::nullopt};
  if (path.text.contains(QChar::ReplacementCharacter)) {
    path.bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  }
  return path;
}

}  // namespace notarex
