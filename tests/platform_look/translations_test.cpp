#include "platform/look/translations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

namespace notarex {
namespace {

QString CancelText() {
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
  return box.button(QMessageBox::Cancel)->text();
}

// Whether one of the folders the translations are looked for in holds qtbase_ja.qm.
bool QtJapaneseTranslationInstalled() {
  for (const QString& folder : QtTranslationFolders()) {
    if (QFileInfo::exists(folder + QStringLiteral("/qtbase_ja.qm"))) {
      return true;
    }
  }
  return false;
}

TEST(JapaneseStandardTranslationsTest, CancelButtonReadsInJapanese) {
  if (!QtJapaneseTranslationInstalled()) {
    GTEST_SKIP() << "Qt's Japanese translation is not installed in "
                 << QtTranslationFolders().join(QStringLiteral(", ")).toStdString();
  }
  ASSERT_EQ(CancelText(), QStringLiteral("Cancel"));

  ASSERT_TRUE(InstallJapaneseStandardTranslations(*qApp));
  EXPECT_EQ(CancelText(), QString::fromUtf8("キャンセル"));

  // The translator belongs to the application; taking it away brings English back,
  // which also leaves the other tests of this program their English buttons.
  const auto translators = qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(translators.size(), 1);
  delete translators.front();
  EXPECT_EQ(CancelText(), QStringLiteral("Cancel"));
}

// Removes the translators that a test installed, which also gives the other tests of
// this program their English texts back.
void RemoveTranslators() {
  qDeleteAll(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
}

TEST(JapaneseStandardTranslationsTest, FileDialogTextsReadAsOnAJapaneseDesktop) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QFileInfo folder(temp.path());
  const QFileInfo root(QDir::rootPath());
  QFileIconProvider icons;
  QFileSystemModel model;
  const auto texts = [&] {
    return QStringList{icons.type(folder), icons.type(root),
                       model.headerData(2, Qt::Horizontal).toString(),
                       model.myComputer().toString()};
  };
  // Qt words a folder and the computer as the system's file manager does.
#ifdef _WIN32
  const QStringList english{"File Folder", "Drive", "Type", "My Computer"};
  const QString japaneseFolder = QString::fromUtf8("ファイル フォルダー");
#else
  const QStringList english{"Folder", "Drive", "Type", "Computer"};
  const QString japaneseFolder = QString::fromUtf8("フォルダ");
#endif
  ASSERT_EQ(texts(), english);

  InstallJapaneseStandardTranslations(*qApp);
  EXPECT_EQ(texts(), (QStringList{japaneseFolder, QString::fromUtf8("ドライブ"),
                                  QString::fromUtf8("種類"), QString::fromUtf8("コンピューター")}));
  RemoveTranslators();
  EXPECT_EQ(texts(), english);
}

TEST(JapaneseStandardTranslationsTest, SupplementsOnlyTheirOwnTexts) {
  const struct {
    const char* context;
    const char* source;
    const char* japanese;
  } cases[] = {
      {"QAbstractFileIconProvider", "Folder", "フォルダ"},
      {"QFileSystemModel", "Type", "種類"},
      {"QFileSystemModel", "Computer", "コンピューター"},
      {"QAbstractFileIconProvider", "File Folder", "ファイル フォルダー"},
      {"QFileSystemModel", "My Computer", "コンピューター"},
      {"QFileDialog", "My Computer", ""},  // another context
      {"QFileSystemModel", "Folder", ""},  // another context
      {"QFileSystemModel", "Size", ""},    // Qt's own translation has it
      {"QPlatformTheme", "Cancel", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SupplementaryJapaneseText(c.context, c.source), QString::fromUtf8(c.japanese))
        << c.context << " " << c.source;
  }
}

}  // namespace
}  // namespace notarex
