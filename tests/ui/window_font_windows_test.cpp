// The window font on Windows: "ＭＳ Ｐゴシック" where the system has it, under Wine (which
// has not) the IPA face of its host.

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include "platform/look/window_font.h"
#include "tests/ui/ui_test_app.h"
#include "tests/ui/window_font_among.h"

namespace notarex {
namespace {

TEST(WindowFontOnWindows, TheEnglishNameOfTheFamilyThenTheIpaFaces) {
  const QStringList substitutes = WindowFontSubstitutes();
  ASSERT_GE(substitutes.size(), 2);
  EXPECT_EQ(substitutes[0], QStringLiteral("MS PGothic"));
  EXPECT_EQ(substitutes[1], QStringLiteral("IPAPGothic"));
  EXPECT_EQ(WindowFontFamilyAmong({QStringLiteral("Tahoma"), QStringLiteral("MS PGothic"),
                                   QStringLiteral("IPAPGothic")}),
            QStringLiteral("MS PGothic"));
  EXPECT_EQ(WindowFontFamilyAmong({QStringLiteral("MS UI Gothic"), QStringLiteral("IPAPGothic")}),
            QStringLiteral("IPAPGothic"));
}

TEST(WindowFontOnWindows, DrawsTheJapaneseTextsInAnInstalledGothic) {
  EnsureTestApplication();
  const QStringList installed = QFontDatabase::families();
  const QString chosen = WindowFontFamilyAmong(installed);
  // The machine that runs the tests has a Japanese face for the windows: "ＭＳ Ｐゴシック"
  // on Windows, one of the substitutes under Wine.
  ASSERT_TRUE(installed.contains(chosen, Qt::CaseInsensitive))
      << chosen.toStdString() << " among " << installed.join(u',').toStdString();
  const QFontInfo info(WindowFont());
  EXPECT_EQ(info.family().toLower(), chosen.toLower());
  EXPECT_EQ(info.pixelSize(), 12);
  const QFontMetrics metrics(WindowFont());
  for (const char* text : {"notarex実行ツール", "アイテムを追加", "バージョン情報"}) {
    for (const QChar c : QString::fromUtf8(text)) {
      EXPECT_TRUE(metrics.inFont(c)) << text;
    }
  }
}

}  // namespace
}  // namespace notarex
