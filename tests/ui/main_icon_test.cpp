#include "ui/main_icon.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include "ui_test_app.h"

namespace {

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString kSourceIcon = QStringLiteral(NOTAREX_SOURCE_DIR "/resources/mainicon.ico");

TEST(MainIcon, ResourceHoldsTheCheckedInIconFile) {
  const QByteArray bytes = MainIconBytes();
  ASSERT_FALSE(bytes.isEmpty());
  EXPECT_EQ(bytes, ReadFile(kSourceIcon));
}

// One image, 32 x 32, 16 colours at 4 bits per pixel, stored as a BMP with its mask.
TEST(MainIcon, IsOne32By32ImageIn16Colours) {
  const QByteArray b = MainIconBytes();
  ASSERT_GE(b.size(), 22 + 40);
  const auto* p = reinterpret_cast<const uchar*>(b.constData());
  EXPECT_EQ(qFromLittleEndian<quint16>(p + 0), 0);   // reserved
  EXPECT_EQ(qFromLittleEndian<quint16>(p + 2), 1);   // icon
  EXPECT_EQ(qFromLittleEndian<quint16>(p + 4), 1);   // one image
  EXPECT_EQ(p[6], 32);                               // width
  EXPECT_EQ(p[7], 32);                               // height
  EXPECT_EQ(p[8], 16);                               // colours
  EXPECT_EQ(qFromLittleEndian<quint16>(p + 12), 4);  // bits per pixel
  const quint32 length = qFromLittleEndian<quint32>(p + 14);
  const quint32 offset = qFromLittleEndian<quint32>(p + 18);
  EXPECT_EQ(offset + length, static_cast<quint32>(b.size()));
  ASSERT_EQ(offset, 22u);
  const uchar* bmp = p + offset;
  EXPECT_EQ(qFromLittleEndian<quint32>(bmp + 0), 40u);  // BITMAPINFOHEADER
  EXPECT_EQ(qFromLittleEndian<qint32>(bmp + 4), 32);    // width
  EXPECT_EQ(qFromLittleEndian<qint32>(bmp + 8), 64);    // image and mask
  EXPECT_EQ(qFromLittleEndian<quint16>(bmp + 14), 4);   // bits per pixel
  EXPECT_EQ(qFromLittleEndian<quint32>(bmp + 16), 0u);  // uncompressed
  EXPECT_EQ(length, 40u + 16 * 4 + 32 * 16 + 32 * 4);   // palette, pixels, mask
}

TEST(MainIcon, PixmapAndIconComeFromTheSameImage) {
  EnsureTestApplication();
  const QPixmap pixmap = MainIconPixmap();
  ASSERT_EQ(pixmap.size(), QSize(32, 32));
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(image.pixel(0, 0), 0u);  // corner transparent
  EXPECT_EQ(qAlpha(image.pixel(16, 16)), 255);
  int colours = 0;
  QList<QRgb> seen;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (!seen.contains(image.pixel(x, y))) {
        seen << image.pixel(x, y);
        ++colours;
      }
    }
  }
  EXPECT_LE(colours, 17);  // 16 palette colours and transparency
  EXPECT_GT(colours, 3);
  const QIcon icon = MainIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32), image);
}

// The checked-in icon is what the script draws.
TEST(MainIcon, ScriptReproducesTheIconFile) {
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) {
    GTEST_SKIP() << "python3 not found";
  }
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  QProcess run;
  run.start(python, {QStringLiteral(NOTAREX_SOURCE_DIR "/resources/make_icon.py"),
                     QStringLiteral("--out"), out.path()});
  ASSERT_TRUE(run.waitForFinished(60000));
  ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  EXPECT_EQ(ReadFile(out.filePath(QStringLiteral("mainicon.ico"))), ReadFile(kSourceIcon));
  for (const char* size : {"32x32", "64x64", "128x128"}) {
    const QString rel = QStringLiteral("icons/hicolor/%1/apps/notarex-runner.png").arg(size);
    SCOPED_TRACE(rel.toStdString());
    const QImage made(out.filePath(rel));
    const QImage kept(QStringLiteral(NOTAREX_SOURCE_DIR "/resources/") + rel);
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(made.convertToFormat(QImage::Format_ARGB32),
              kept.convertToFormat(QImage::Format_ARGB32));
  }
}

}  // namespace
