#include "platform/look/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstring>

namespace notarex {

namespace {

struct Supplement {
  const char* context;
  const char* source;
  const char* japanese;
};

// Qt's file system model names the kind of a folder and of a drive through its icon
// provider; the column and sidebar texts come from the model. On Windows Qt's source
// texts for a folder and for the computer are those of the Explorer ("File Folder",
// "My Computer"), and so are their Japanese texts.
const Supplement kSupplements[] = {
    {"QAbstractFileIconProvider", "Folder", "フォルダ"},
    {"QAbstractFileIconProvider", "File Folder", "ファイル フォルダー"},
    {"QAbstractFileIconProvider", "Drive", "ドライブ"},
    {"QFileSystemModel", "Type", "種類"},
    {"QFileSystemModel", "Computer", "コンピューター"},
    {"QFileSystemModel", "My Computer", "コンピューター"},
};

// qtbase_ja with the supplementary texts taking precedence.
class JapaneseTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;

  bool isEmpty() const override { return false; }

  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override {
    QString text = SupplementaryJapaneseText(context, sourceText);
    if (text.isEmpty()) {
      text = QTranslator::translate(context, sourceText, disambiguation, n);
    }
    return text;
  }
};

}  // namespace

QString SupplementaryJapaneseText(const char* context, const char* source) {
  if (context == nullptr || source == nullptr) {
    return {};
  }
  for (const Supplement& supplement : kSupplements) {
    if (std::strcmp(context, supplement.context) == 0 &&
        std::strcmp(source, supplement.source) == 0) {
      return QString::fromUtf8(supplement.japanese);
    }
  }
  return {};
}

QStringList QtTranslationFolders() {
  QStringList folders;
#ifdef _WIN32
  // A copied program brings Qt's translations in a folder beside it.
  folders << QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
#endif
  folders << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  return folders;
}

bool InstallJapaneseStandardTranslations(QCoreApplication& app) {
  auto* translator = new JapaneseTranslator(&app);
  bool loaded = false;
  for (const QString& folder : QtTranslationFolders()) {
    loaded = translator->load(QStringLiteral("qtbase_ja"), folder);
    if (loaded) {
      break;
    }
  }
  QCoreApplication::installTranslator(translator);
  return loaded;
}

}  // namespace notarex
