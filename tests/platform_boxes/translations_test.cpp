#include "platform/translations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace notarex {
namespace {

QString CancelText() {
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
  return box.button(QMessageBox::Cancel)->text();
}

TEST(JapaneseStandardTranslationsTest, CancelButtonReadsInJapanese) {
  const QString file =
      QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm");
  if (!QFileInfo::exists(file)) {
    GTEST_SKIP() << "Qt's Japanese translation is not installed: " << file.toStdString();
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

}  // namespace
}  // namespace notarex
