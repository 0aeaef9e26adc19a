#include "platform/window_font.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include "ui_test_app.h"

namespace {

// QFont keeps substitute names in lower case.
QStringList Lower(QStringList names) {
  for (QString& name : names) {
    name = name.toLower();
  }
  return names;
}

TEST(WindowFont, AsksForMsPGothicAt12Pixels) {
  const QFont font = WindowFont();
  EXPECT_EQ(font.family(), QString::fromUtf8("ＭＳ Ｐゴシック"));
  EXPECT_EQ(font.pixelSize(), 12);
  EXPECT_FALSE(font.bold());
  EXPECT_FALSE(font.italic());
}

TEST(WindowFont, ResolvesToAnInstalledJapaneseFont) {
  EnsureTestApplication();
  const QStringList substitutes = WindowFontSubstitutes();
  ASSERT_FALSE(substitutes.isEmpty()) << "no Japanese font installed";
  EXPECT_EQ(Lower(QFont::substitutes(WindowFontFamily())), Lower(substitutes));
  if (QFontDatabase::families().contains(QStringLiteral("IPAPGothic"))) {
    EXPECT_EQ(substitutes.first(), QStringLiteral("IPAPGothic"));
  }
  const QFontInfo info(WindowFont());
  EXPECT_EQ(info.family(), substitutes.first());
  EXPECT_EQ(info.pixelSize(), 12);
  // The Japanese texts of the windows have glyphs in it.
  const QFontMetrics metrics(WindowFont());
  for (const char* text : {"バージョン情報", "notarex実行ツール", "指定フォルダ"}) {
    EXPECT_TRUE(metrics.inFont(QString::fromUtf8(text).at(0))) << text;
    const QString q = QString::fromUtf8(text);
    for (QChar c : q) {
      EXPECT_TRUE(metrics.inFont(c)) << text;
    }
  }
}

TEST(WindowFont, InstallingTwiceKeepsOneList) {
  EnsureTestApplication();
  InstallFontSubstitutions();
  InstallFontSubstitutions();
  EXPECT_EQ(Lower(QFont::substitutes(WindowFontFamily())), Lower(WindowFontSubstitutes()));
}

}  // namespace
