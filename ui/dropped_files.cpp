#include "ui/dropped_files.h"

#include <QByteArray>
#include <QFile>
#include <QUrl>
#include <optional>
#include <string>
#include <string_view>

namespace notarex {

namespace {

// The bytes of `text` from its last "." to the end: the extension test of the whole path's
// bytes reads no other bytes, and in UTF-8 no ASCII byte is part of another character.
std::string ExtensionTail(const QString& text) {
  const qsizetype dot = text.lastIndexOf(u'.');
  if (dot < 0) {
    return {};
  }
  const QStringView tail = QStringView(text).sliced(dot);
  std::string bytes;
  for (const QChar c : tail) {
    if (c.unicode() >= 0x80) {
      return QFile::encodeName(tail.toString()).toStdString();
    }
    bytes += static_cast<char>(c.unicode());
  }
  return bytes;
}

}  // namespace

InputRowBatch DroppedInputRows(const QList<QUrl>& urls, const notarex::MidiFileFilter& filter) {
  InputRowBatch rows;
  rows.texts.reserve(urls.size());
  // Dropped files mostly share one extension: the last test's answer is kept.
  std::optional<std::string> lastTail;
  bool lastAccepted = false;
  for (const QUrl& url : urls) {
    // Only files of this machine: "file://otherhost/..." is not one.
    if (!url.isLocalFile() || !url.host().isEmpty()) {
      continue;
    }
    // A decoded path without U+FFFD came from valid UTF-8 and its text encodes back to the
    // path; otherwise the bytes are taken from the percent-encoded path.
    QString decoded = url.toLocalFile();
    if (!decoded.contains(QChar::ReplacementCharacter)) {
      std::string tail = ExtensionTail(decoded);
      if (tail != lastTail) {
        lastAccepted = filter.Accepts(tail);
        lastTail = std::move(tail);
      }
      if (lastAccepted) {
        rows.texts.append(std::move(decoded));
      }
      continue;
    }
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (filter.Accepts(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
      rows.AddBytes(bytes);
    }
  }
  return rows;
}

}  // namespace notarex
