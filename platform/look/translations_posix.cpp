/*
 * Yields Qt's own translations folder as the single place searched.
 */
#include "platform/look/translations.h"

#include <QLibraryInfo>

namespace notarex {

QStringList QtTranslationFolders() {
  return {QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

}  // namespace notarex
