#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

class QUrl;

namespace notarex {

// Paths between the windows' texts and the program's byte strings, as the system names
// them: on Windows UTF-8 with "\" between the names; on Linux the file names' own bytes
// in QFile's encoding (UTF-8) with "/".

// The bytes of the path shown as `text`.
std::string PathBytes(const QString& text);

// The text that shows the path `bytes`.
QString PathText(const QByteArray& bytes);

// `path` with the system's own separator: on Windows every "/" becomes "\" (Qt's dialogs
// answer with "/"); unchanged on Linux.
std::string NativeSeparators(std::string path);

// A dropped local file: the text the list shows, and its bytes where the text does not
// encode back to them (a Linux name that is not valid UTF-8).
struct DroppedPath {
  QString text;
  std::optional<QByteArray> bytes;
};

// The path of a dropped `url` when it names a file this machine opens by name (on
// Windows also a share, "\\server\share\..."); nullopt for other schemes and, on Linux,
// for files of other hosts.
std::optional<DroppedPath> DroppedLocalPath(const QUrl& url);

}  // namespace notarex
