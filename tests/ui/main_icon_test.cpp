#include "ui/main_icon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "tests/ui/ui_test_app.h"

namespace notarex {

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. The resource test
// therefore checks that its own bytes are not empty before comparing.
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

// Qt's own ICO reader finds the sizes Windows asks for, the first one the 32 x 32 image
// of at most 16 colours.
TEST(MainIcon, DecodesAsThe32By32SixteenColourImageFirstThenEverySize) {
  EnsureTestApplication();
  // The buffer reads from this array without copying it, so the array must outlive both the buffer
  // and the reader.
  QByteArray bytes = MainIconBytes();
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "ico");
  ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
  ASSERT_EQ(reader.imageCount(), 9);
  QList<int> sizes;
  // Index 0 is left for later because it repeats a size: 32 x 32 occurs there and again at index
  // 4, between 24 and 40.
  for (int index = 1; index < reader.imageCount(); ++index) {
    ASSERT_TRUE(reader.jumpToImage(index));
    const QImage other = reader.read();
    ASSERT_EQ(other.width(), other.height());
    sizes << other.width();
  }
  EXPECT_EQ(sizes, (QList<int>{16, 20, 24, 32, 40, 48, 64, 256}));
  ASSERT_TRUE(reader.jumpToImage(0));
  const QImage image = reader.read();
  ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
  EXPECT_EQ(image.size(), QSize(32, 32));
  // Only fully opaque pixels are counted, so the transparent background does not use up one of the
  // 16 colours.
  QSet<QRgb> opaque;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qAlpha(pixel) == 255) {
        opaque.insert(pixel);
      }
    }
  }
  EXPECT_LE(opaque.size(), 16);
}

TEST(MainIcon, PixmapAndIconComeFromTheSameImage) {
  EnsureTestApplication();
  const QPixmap pixmap = MainIconPixmap();
  ASSERT_EQ(pixmap.size(), QSize(32, 32));
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  // Zero means that alpha and all three colour channels are zero, not just that the pixel is
  // invisible.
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
  // The lower bound rejects a blank or nearly uniform image, which would meet the upper bound
  // easily.
  EXPECT_GT(colours, 3);
  const QIcon icon = MainIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32), image);
}

// The About box's picture on a scaled screen: the file's true-colour image of the
// screen's size (or the next larger one, scaled down), carrying the screen's ratio, never
// the 32 x 32 image enlarged; unscaled, the 32 x 32 image in 16 colours itself.
TEST(MainIcon, PictureForAScaledScreenIsTheImageOfItsSize) {
  EnsureTestApplication();
  QByteArray bytes = MainIconBytes();
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "ico");
  // The file's images by their width; the first (16-colour) one under 0.
  QMap<int, QImage> images;
  for (int index = 0; index < reader.imageCount(); ++index) {
    ASSERT_TRUE(reader.jumpToImage(index));
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    images.insert(index == 0 ? 0 : image.width(), image);
  }
  const struct {
    qreal ratio;
    int size;
    int from;  // the file's image it is made of
  } cases[] = {
      {0.5, 32, 0},  {1.0, 32, 0},   {1.25, 40, 40}, {1.5, 48, 48},
      {2.0, 64, 64}, {1.75, 56, 64}, {3.0, 96, 256},
  };
  for (const auto& c : cases) {
    const QPixmap picture = MainIconPixmap(c.ratio);
    EXPECT_EQ(picture.size(), QSize(c.size, c.size)) << c.ratio;
    EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), std::max(c.ratio, 1.0)) << c.ratio;
    const QImage shown = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage& source = images.value(c.from);
    if (source.width() == c.size) {
      EXPECT_EQ(shown, source) << c.ratio;
    } else {
      EXPECT_EQ(shown, source.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                           .scaled(c.size, c.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32))
          << c.ratio;
    }
  }
}

// A box shown without any window before it (a batch run's) carries the program icon:
// it is installed as the application's icon just before the box is shown, not sooner.
TEST(MainIcon, MessageBoxesInstallTheIconBeforeTheFirstBoxOnly) {
  EnsureTestApplication();
  QApplication::setWindowIcon(QIcon());
  // Records the application icon at the moment of the call, which shows that it was installed
  // before the box and not after. The fixed Cancel answer shows that the wrapper passes the result
  // on.
  struct IconAtShow : MessageBoxes {
    MessageAnswer Show(std::string_view, std::string_view, MessageButtons) override {
      icons.push_back(QApplication::windowIcon());
      return MessageAnswer::Cancel;
    }
    std::vector<QIcon> icons;
  } shown;
  IconInstallingMessageBoxes boxes(shown);
  EXPECT_TRUE(QApplication::windowIcon().isNull());  // nothing is loaded until a box shows
  EXPECT_EQ(boxes.Show("text", "caption", MessageButtons::OkCancel), MessageAnswer::Cancel);
  ASSERT_EQ(shown.icons.size(), 1u);
  EXPECT_EQ(shown.icons[0].pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
            MainIconPixmap().toImage().convertToFormat(QImage::Format_ARGB32));
  // An icon the application has already is kept.
  QPixmap other(16, 16);
  other.fill(Qt::red);
  QApplication::setWindowIcon(QIcon(other));
  // Equal cache keys mean that the very same icon is still set, a stricter test than equal pixels.
  const qint64 key = QApplication::windowIcon().cacheKey();
  boxes.Show("text", "caption", MessageButtons::Ok);
  ASSERT_EQ(shown.icons.size(), 2u);
  EXPECT_EQ(shown.icons[1].cacheKey(), key);
  QApplication::setWindowIcon(QIcon());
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
  // Allows 5 minutes; a timeout or a process that did not start gives false.
  ASSERT_TRUE(run.waitForFinished(300000));
  ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  // The .ico must match byte for byte, while the PNG files below are compared by pixels, since the
  // same picture can be compressed into different bytes.
  EXPECT_EQ(ReadFile(out.filePath(QStringLiteral("mainicon.ico"))), ReadFile(kSourceIcon));
  for (const char* size :
       {"16x16", "20x20", "24x24", "32x32", "40x40", "48x48", "64x64", "128x128", "256x256"}) {
    const QString rel = QStringLiteral("icons/hicolor/%1/apps/notarex-runner.png").arg(size);
    SCOPED_TRACE(rel.toStdString());
    const QImage made(out.filePath(rel));
    const QImage kept(QStringLiteral(NOTAREX_SOURCE_DIR "/resources/") + rel);
    // A missing kept image would compare equal to a missing new one, so it is ruled out first.
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(made.convertToFormat(QImage::Format_ARGB32),
              kept.convertToFormat(QImage::Format_ARGB32));
  }
}

}  // namespace

}  // namespace notarex
