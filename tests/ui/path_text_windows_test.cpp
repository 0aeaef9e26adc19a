// Paths on Windows: UTF-8 bytes (never the ANSI code page) and "\" separators.

#include "ui/path_text.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <string>

namespace notarex {
namespace {

// Checks the path conversions on Windows: text to UTF-8 bytes and back, slashes to backslashes,
// and a dropped URL to a native path. Each test runs its own table of cases and shares no state
// with the others.
TEST(PathTextOnWindows, BytesAreUtf8BothWays) {
  // Japanese and Korean names; Korean has no Shift-JIS form at all.
  for (const char* path : {"C:\\曲\\ソナタ 第1番.mid", "D:\\노래\\가나다.mid", "C:/mixed\\a.mid"}) {
    const QString text = QString::fromUtf8(path);
    // The third path mixes both separators and must come back unchanged, so neither direction may
    // normalise slashes.
    EXPECT_EQ(PathBytes(text), path);
    EXPECT_EQ(PathText(QByteArray(path)), text) << path;
  }
}

TEST(PathTextOnWindows, SlashesBecomeBackslashes) {
  const struct {
    const char* given;
    const char* native;
  } cases[] = {
      {"C:/曲/a.mid", "C:\\曲\\a.mid"},
      {"D:/", "D:\\"},
      {"//server/share/x", "\\\\server\\share\\x"},
      {"C:\\already\\native", "C:\\already\\native"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NativeSeparators(c.given), c.native) << c.given;
  }
}

// A host in a file URL becomes the server of a share path, and %20 is decoded to a space.
TEST(PathTextOnWindows, DroppedFilesOfDrivesAndSharesHaveWindowsPaths) {
  const struct {
    QUrl url;
    const char* path;  // nullptr: not a file
  } cases[] = {
      {QUrl::fromLocalFile(QString::fromUtf8("C:/曲/노래.mid")), "C:\\曲\\노래.mid"},
      {QUrl(QStringLiteral("file:///D:/a%20b/c.rmi")), "D:\\a b\\c.rmi"},
      {QUrl(QStringLiteral("file://server/share/d.mid")), "\\\\server\\share\\d.mid"},
      {QUrl(QStringLiteral("http://host/e.mid")), nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<DroppedPath> dropped = DroppedLocalPath(c.url);
    // A mismatch ends the test here, so c.path is not null inside the branch below.
    ASSERT_EQ(dropped.has_value(), c.path != nullptr) << c.url.toString().toStdString();
    if (dropped) {
      EXPECT_EQ(dropped->text, QString::fromUtf8(c.path));
      EXPECT_FALSE(dropped->bytes.has_value());
    }
  }
}

}  // namespace
}  // namespace notarex
