#include "dropped_files.h"

#include <QByteArray>
#include <QFile>
#include <QUrl>

std::vector<std::string> LocalFileBytes(const QList<QUrl>& urls) {
  std::vector<std::string> paths;
  paths.reserve(static_cast<std::size_t>(urls.size()));
  for (const QUrl& url : urls) {
    // Only files of this machine: "file://otherhost/..." is not one.
    if (!url.isLocalFile() || !url.host().isEmpty()) {
      continue;
    }
    // A decoded path without U+FFFD came from valid UTF-8 and encodes back to the same
    // bytes; otherwise the bytes are taken from the percent-encoded path.
    const QString decoded = url.toLocalFile();
    if (!decoded.contains(QChar::ReplacementCharacter)) {
      paths.push_back(QFile::encodeName(decoded).toStdString());
      continue;
    }
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    paths.push_back(QByteArray::fromPercentEncoding(encoded).toStdString());
  }
  return paths;
}
