#pragma once

#include <QCoreApplication>

namespace notarex {

// Loads Qt's own Japanese translation of its standard texts (qtbase_ja from Qt's
// translations folder) into `app`, so that standard buttons read "OK" and "キャンセル"
// as on the Japanese systems the program was made for. The translator belongs to
// `app`. False when the translation is not installed; the texts then stay English.
bool InstallJapaneseStandardTranslations(QCoreApplication& app);

}  // namespace notarex
