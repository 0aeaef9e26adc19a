/*
 * Converts between Qt's texts and Linux byte names, where decoding can lose bytes. FileNameBytes
 * tries the plain encoding first. If nothing exists under it, an absolute path is walked from the
 * root, and EntryNamed lists a folder only where a part's own encoding is not found there.
 */
#include "platform/file_names/file_name_bytes.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <system_error>

namespace notarex {
namespace {

bool Exists(const std::string& path) {
  std::error_code error;
  // The link itself is examined, so a dangling symbolic link still counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// The bytes of the entry of `folder` whose decoded name is `name`, or nothing.
std::optional<std::string> EntryNamed(const std::string& folder, const QString& name) {
  std::error_code error;
  // A folder that cannot be opened gives an end iterator, hence no match rather than an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string entryName = entry.path().filename().native();
    if (QFile::decodeName(QByteArray::fromStdString(entryName)) == name) {
      return entryName;
    }
  }
  return std::nullopt;
}

}  // namespace

QString FileNameText(std::string_view bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string EncodedFileName(const QString& text) {
  return QFile::encodeName(text).toStdString();
}

std::string FileNameBytes(const QString& path) {
  const std::string encoded = QFile::encodeName(path).toStdString();
  if (Exists(encoded) || !path.startsWith(u'/')) {
    return encoded;
  }
  std::string resolved;  // the bytes found so far, without a trailing "/"
  // For "/a/b" plus U+FFFD, "a" is taken directly, then listing "/a" yields the entry with its
  // original bytes.
  for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
    const std::string folder = resolved.empty() ? "/" : resolved;
    const std::string direct = resolved + "/" + QFile::encodeName(part).toStdString();
    if (Exists(direct)) {
      resolved = direct;
      continue;
    }
    const std::optional<std::string> entry = EntryNamed(folder, part);
    if (!entry) {
      // One unmatched part discards the parts already resolved.
      return encoded;
    }
    resolved += "/" + *entry;
  }
  return resolved;
}

}  // namespace notarex
