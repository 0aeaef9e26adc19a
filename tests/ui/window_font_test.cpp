/*
 * Checks the window font in two ways: pure checks on names and sizes, which need no application
 * object, and checks of what Qt really resolves, which call EnsureTestApplication() first. The
 * expected family comes from WindowFontFamilyAmong(), fed with made-up lists in one test and with
 * QFontDatabase::families() in others, so no installed font is fixed by name. The application
 * object, its font and the substitution table are shared by the whole process, so a test that
 * changes them affects those that run after it.
 */
#include "platform/look/window_font.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include "tests/ui/ui_test_app.h"
#include "tests/ui/window_font_among.h"

namespace notarex {

namespace {

// QFont keeps substitute names in lower case.
QStringList Lower(QStringList names) {
  // `names` is a copy, so lowering it in place leaves the caller's list alone.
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

TEST(WindowFont, TheFamilyItselfWhenInstalledElseTheFirstInstalledSubstitute) {
  const QString family = WindowFontFamily();
  const QStringList substitutes = WindowFontSubstitutes();
  // The cases below index substitutes[0] and [1], so a shorter list has to end the test here.
  ASSERT_GE(substitutes.size(), 2);
  const QString arial = QStringLiteral("Arial");
  const struct {
    QStringList installed;
    QString chosen;
  } cases[] = {
      {{arial, substitutes[0], family}, family},
      {{arial, substitutes[1], substitutes[0]}, substitutes[0]},  // the list's order counts
      {{arial.toLower(), substitutes[1].toUpper()}, substitutes[1]},
      {{arial}, family},  // none: the system's fallback
      {{}, family},
  };
  // In the third case the match ignores case, yet the result is spelled as in the substitute list,
  // not in the upper case of the installed name.
  for (const auto& c : cases) {
    EXPECT_EQ(WindowFontFamilyAmong(c.installed), c.chosen) << c.installed.join(u',').toStdString();
  }
}

TEST(WindowFont, ResolvesToAnInstalledJapaneseFont) {
  EnsureTestApplication();
  const QStringList substitutes = WindowFontSubstitutes();
  ASSERT_FALSE(substitutes.isEmpty());
  EXPECT_EQ(Lower(QFont::substitutes(WindowFontFamily())), Lower(substitutes));
  const QFontInfo info(WindowFont());
  const QString expected = WindowFontFamilyAmong(QFontDatabase::families());
  EXPECT_EQ(info.family().toLower(), expected.toLower());
  EXPECT_EQ(info.pixelSize(), 12);
  // The Japanese texts of the windows have glyphs in it.
  const QFontMetrics metrics(WindowFont());
  for (const char* text : {"バージョン情報", "notarex実行ツール", "指定フォルダ"}) {
    EXPECT_TRUE(metrics.inFont(QString::fromUtf8(text).at(0))) << text;
    const QString q = QString::fromUtf8(text);
    // inFont() takes one UTF-16 unit; these texts hold no surrogate pairs, so each QChar is a
    // whole character.
    for (QChar c : q) {
      EXPECT_TRUE(metrics.inFont(c)) << text;
    }
  }
}

TEST(WindowFont, InstallingTwiceKeepsOneList) {
  EnsureTestApplication();
  // EnsureTestApplication() installs the list when it creates the application, so these calls
  // repeat it; entries added again would make the lists differ in length.
  InstallFontSubstitutions();
  InstallFontSubstitutions();
  EXPECT_EQ(Lower(QFont::substitutes(WindowFontFamily())), Lower(WindowFontSubstitutes()));
}

TEST(WindowFont, GenericFamiliesAreTheOnesWithoutADesktopChoice) {
  const struct {
    const char* family;
    bool generic;
  } cases[] = {
      {"Sans Serif", true},   {"sans-serif", true}, {"Sans", true},
      {"Helvetica", true},    {"system-ui", true},  {"", true},
      {"Noto Sans", false},   {"Cantarell", false}, {"IPAGothic", false},
      {"DejaVu Sans", false},
  };
  // The whole name decides: "Sans" is generic, while "Noto Sans" and "DejaVu Sans", which contain
  // it, are not.
  for (const auto& c : cases) {
    EXPECT_EQ(IsGenericFontFamily(QString::fromUtf8(c.family)), c.generic) << c.family;
  }
}

TEST(WindowFont, ApplicationFontIsTheGothicAtTheDesktopSizeUnlessTheDesktopChoseOne) {
  EnsureTestApplication();
  QFont points(QStringLiteral("Sans Serif"), 9);
  QFont pixels(QStringLiteral("sans-serif"));
  // A QFont holds its size in points or in pixels; setting pixels unsets the points, so `points`
  // and `pixels` cover both forms.
  pixels.setPixelSize(15);
  pixels.setWeight(QFont::DemiBold);
  const QFont desktop(QStringLiteral("Cantarell"), 11);

  const QFont fromPoints = ApplicationFont(points);
  EXPECT_EQ(fromPoints.families(), QStringList{WindowFontFamily()});
  EXPECT_EQ(fromPoints.pointSizeF(), 9.0);
  const QFont fromPixels = ApplicationFont(pixels);
  EXPECT_EQ(fromPixels.families(), QStringList{WindowFontFamily()});
  EXPECT_EQ(fromPixels.pixelSize(), 15);
  EXPECT_EQ(fromPixels.weight(), QFont::DemiBold);
  EXPECT_EQ(ApplicationFont(desktop), desktop);

  // The gothic that the window font stands for, proportional for Latin letters too.
  const QFontInfo info(fromPoints);
  EXPECT_FALSE(info.fixedPitch()) << info.family().toStdString();
  EXPECT_EQ(info.family().toLower(), WindowFontFamilyAmong(QFontDatabase::families()).toLower());
}

TEST(WindowFont, ADesktopFontIsKeptForTheApplication) {
  EnsureTestApplication();
  // Put back at the end, since later tests share the application; the check before that is an
  // EXPECT, so a failure still reaches the restore.
  const QFont before = QApplication::font();
  const QFont desktop(QStringLiteral("DejaVu Serif"), 11);
  QApplication::setFont(desktop);
  ApplyApplicationFont();
  EXPECT_EQ(QApplication::font(), desktop);
  QApplication::setFont(before);
}

}  // namespace

}  // namespace notarex
