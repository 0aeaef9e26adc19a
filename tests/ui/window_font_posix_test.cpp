// The window font on Linux, which has no "ＭＳ Ｐゴシック".

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

#include "platform/look/window_font.h"
#include "tests/ui/ui_test_app.h"

namespace notarex {
namespace {

TEST(WindowFontOnLinux, TheMetricCompatibleIpaFaceComesFirst) {
  EnsureTestApplication();
  const QStringList substitutes = WindowFontSubstitutes();
  ASSERT_FALSE(substitutes.isEmpty());
  EXPECT_EQ(substitutes.first(), QStringLiteral("IPAPGothic"));
  EXPECT_FALSE(substitutes.contains(QStringLiteral("MS PGothic")));
  // The resolved face is checked just where IPAPGothic is installed. On other machines the test
  // covers the list alone, so a missing font does not fail it.
  if (QFontDatabase::families().contains(QStringLiteral("IPAPGothic"))) {
    EXPECT_EQ(QFontInfo(WindowFont()).family(), QStringLiteral("IPAPGothic"));
  }
}

}  // namespace
}  // namespace notarex
