#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace notarex {

// Loads Qt's own Japanese translation of its standard texts (qtbase_ja.qm from the first
// of QtTranslationFolders() that holds it) into `app`, so that standard buttons read "OK" and
// "キャンセル" as on the Japanese systems the program was made for, together with the texts that
// translation lacks or words otherwise than the desktop the program was made for (see
// SupplementaryJapaneseText). The one translator belongs to `app`. False when Qt's
// translation is not installed; the standard texts then stay English and only the
// supplementary texts are Japanese.
bool InstallJapaneseStandardTranslations(QCoreApplication& app);

// The folders in which Qt's translations are looked for, in order: on Linux Qt's
// translations folder (QLibraryInfo::TranslationsPath); on Windows first the folder
// "translations" beside the program, where a copied program brings them, then Qt's.
QStringList QtTranslationFolders();

// The Japanese text of Qt's own text `source` in `context`, for the texts of the file
// and folder dialogs that qtbase_ja does not translate (the type "Folder" of a folder,
// "ファイル フォルダー" for Windows' "File Folder") or translates with other words than the
// Japanese desktop uses (the "Type" column is "種類", the computer's entry "コンピューター"
// for "Computer" and Windows' "My Computer"). Empty for every other text.
QString SupplementaryJapaneseText(const char* context, const char* source);

}  // namespace notarex
