/*
 * Converts names between UTF-8 and Qt's texts; FileNameBytes needs no folder search because the
 * conversion out already names the file.
 */
#include "platform/file_names/file_name_bytes.h"

#include <QDir>

namespace notarex {

QString FileNameText(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string EncodedFileName(const QString& text) {
  return QDir::toNativeSeparators(text).toStdString();
}

std::string FileNameBytes(const QString& path) {
  return EncodedFileName(path);
}

}  // namespace notarex
