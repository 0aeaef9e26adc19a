/*
 * Installs a translator parented to the application, which then frees it, and deletes it at once
 * when loading or installing fails.
 */
#include "translations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace notarex {

bool InstallJapaneseStandardTranslations(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}

}  // namespace notarex
