#include "ui/dropped_files.h"

#include <QByteArray>
#include <QUrl>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ui/path_text.h"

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
      return PathBytes(tail.toString());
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
    std::optional<DroppedPath> path = DroppedLocalPath(url);
    if (!path) {
      continue;
    }
    if (path->bytes) {
      const QByteArray& bytes = *path->bytes;
      if (filter.Accepts(
              std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        rows.AddBytes(bytes);
      }
      continue;
    }
    std::string tail = ExtensionTail(path->text);
    if (tail != lastTail) {
      lastAccepted = filter.Accepts(tail);
      lastTail = std::move(tail);
    }
    if (lastAccepted) {
      rows.texts.append(std::move(path->text));
    }
  }
  return rows;
}

}  // namespace notarex
