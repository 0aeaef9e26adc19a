/*
 * Lists the folder beside the executable first, so a translation there wins over Qt's own.
 */
#include "platform/look/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace notarex {

QStringList QtTranslationFolders() {
  return {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

}  // namespace notarex
