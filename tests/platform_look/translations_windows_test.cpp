// On Windows Qt's translations are looked for beside the program first, where a copied
// program brings them (the tests' folder holds them too).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include "platform/look/translations.h"

namespace notarex {
namespace {

TEST(QtTranslationFoldersWindowsTest, FolderBesideTheProgramComesFirst) {
  EXPECT_EQ(QtTranslationFolders(),
            (QStringList{QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)}));
}

TEST(QtTranslationFoldersWindowsTest, TranslationBesideTheProgramIsLoaded) {
  ASSERT_TRUE(InstallJapaneseStandardTranslations(*qApp));
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("キャンセル"));
  qDeleteAll(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
}

}  // namespace
}  // namespace notarex
