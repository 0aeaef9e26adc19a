/*
 * Checks the About box through its real widgets: geometry, texts, focus order, closing keys and
 * scaling. Tests that need focus or a modal result pass a script to ExecWith, which queues it
 * before exec() so that it runs inside the modal loop; the others read the box unshown or after a
 * plain show(). The fixture holds one box per test, reused for every showing within that test, and
 * stillOpen tells whether a script failed to close it. The scale test stands outside the fixture
 * and makes its own box.
 */
#include "ui/about_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QtMath>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "platform/look/window_font.h"
#include "tests/ui/ui_test_app.h"
#include "ui/main_icon.h"

namespace notarex {

namespace {

class AboutBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object has to exist before a widget is constructed, so this comes before the
    // box is made.
    EnsureTestApplication();
    box = std::make_unique<TAboutBox>();
  }

  // Runs the box modally while `act` works on it; gives the modal result.
  int ExecWith(std::function<void()> act) {
    // A zero timer cannot fire until exec() runs the event loop, so the script finds the box
    // already modal. The captured references hold because exec() returns only after this callback
    // has ended.
    QTimer::singleShot(0, [&] {
      // The scripts rely on QApplication::focusWidget(), which is only meaningful once the window
      // is active.
      if (!QTest::qWaitForWindowActive(box.get())) {
        // End the modal loop at once: the test fails instead of waiting for its timeout.
        ADD_FAILURE() << "the About box did not become the active window";
        // 98 and 99 lie outside QDialog's own results 0 and 1, so a wrong result shows how the box
        // ended: 98 means it never became active, 99 that the script left it open.
        box->done(98);
        return;
      }
      act();
      if (box->isVisible()) {  // safety net, so a failing test does not hang
        stillOpen = true;
        box->done(99);
      }
    });
    return box->exec();
  }

  std::unique_ptr<TAboutBox> box;
  // ExecWith sets this but never clears it; a test that calls ExecWith repeatedly and checks it
  // has to reset it before each call.
  bool stillOpen = false;
};

TEST_F(AboutBoxTest, FormIsAFixedDialogWithItsCaption) {
  EXPECT_EQ(box->windowTitle(), QString::fromUtf8("バージョン情報"));
  EXPECT_EQ(box->size(), QSize(322, 108));
  EXPECT_EQ(box->minimumSize(), QSize(322, 108));
  EXPECT_EQ(box->maximumSize(), QSize(322, 108));
  EXPECT_FALSE(box->isVisible());  // created hidden
  EXPECT_FALSE(box->isSizeGripEnabled());
  EXPECT_FALSE(box->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(box->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(box->font().family(), WindowFontFamily());
  // QFont::pixelSize() is -1 for a font sized in points, so this also proves that the size was
  // given in pixels.
  EXPECT_EQ(box->font().pixelSize(), 12);
}

// The controls with fixed places, found by their names.
TEST_F(AboutBoxTest, FixedControlsSitWhereTheLayoutPutsThem) {
  struct Row {
    const char* name;
    const char* kind;
    QRect rect;
  };
  const std::vector<Row> rows = {
      {"Bevel1", "QFrame", QRect(0, 48, 321, 2)},
      {"ProgramIcon", "QLabel", QRect(8, 8, 32, 32)},
      {"HomePage", "notarex::TReadOnlyLine", QRect(48, 56, 265, 12)},
      {"EMail", "notarex::TReadOnlyLine", QRect(48, 72, 265, 12)},
      {"Panel1", "QFrame", QRect(0, 90, 322, 18)},
      {"OKButton", "QPushButton", QRect(248, 12, 66, 25)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto* control = box->findChild<QWidget*>(QString::fromLatin1(row.name));
    ASSERT_NE(control, nullptr);
    // findChild searches at every depth, and geometry() is relative to the direct parent; the
    // expected rectangles are box coordinates only if that parent is the box.
    EXPECT_EQ(control->parentWidget(), box.get());
    EXPECT_STREQ(control->metaObject()->className(), row.kind);
    EXPECT_EQ(control->geometry(), row.rect);
  }
  // QRect::bottom() is top + height - 1, so both sides come to 107: 90 + 18 - 1 and 0 + 108 - 1.
  EXPECT_EQ(box->Panel1->geometry().bottom(), box->rect().bottom());  // along the bottom
}

// The two labels start where the layout puts them and take the size of their text,
// so nothing is cut off; the copyright line stays clear of the OK button.
TEST_F(AboutBoxTest, LabelsSizeThemselvesToTheirText) {
  box->show();
  struct Row {
    QLabel* label;
    QPoint topLeft;
    bool bold;
  };
  for (const Row& row :
       {Row{box->ProductName, QPoint(48, 16), true}, Row{box->Copyright, QPoint(48, 32), false}}) {
    SCOPED_TRACE(row.label->objectName().toStdString());
    // Measured with each label's own font, since bold text can need more width than regular text.
    const QFontMetrics metrics(row.label->font());
    EXPECT_EQ(row.label->geometry().topLeft(), row.topLeft);
    EXPECT_GE(row.label->width(), metrics.horizontalAdvance(row.label->text()));
    EXPECT_GE(row.label->height(), metrics.height());
    EXPECT_EQ(row.label->font().bold(), row.bold);
    EXPECT_EQ(row.label->font().family(), WindowFontFamily());
    EXPECT_EQ(row.label->font().pixelSize(), 12);
    EXPECT_LE(row.label->geometry().right(), box->rect().right());
  }
  // The labels start at x 48 and the button at x 248, so a label may be at most 200 pixels wide:
  // 48 + 200 - 1 = 247.
  EXPECT_LT(box->Copyright->geometry().right(), box->OKButton->geometry().left());
  EXPECT_LT(box->ProductName->geometry().right(), box->OKButton->geometry().left());
}

TEST_F(AboutBoxTest, Contents) {
  box->show();  // the address lines are filled when the box is shown
  EXPECT_EQ(box->ProductName->text(), QString::fromUtf8("notarex実行ツール Ver5.03"));
  EXPECT_TRUE(box->Copyright->text().startsWith(QStringLiteral("Copyright (C) ")));
  EXPECT_FALSE(box->HomePage->text().isEmpty());
  EXPECT_TRUE(box->EMail->text().contains(QLatin1Char('@')));
  EXPECT_EQ(box->OKButton->text(), QStringLiteral("OK"));
  EXPECT_EQ(box->Panel1->frameShadow(), QFrame::Sunken);
  EXPECT_EQ(box->Bevel1->frameShadow(), QFrame::Sunken);
  EXPECT_TRUE(box->OKButton->isDefault());
}

TEST_F(AboutBoxTest, TextLinesAreReadOnlyBorderlessAndCopyable) {
  box->show();
  for (QLineEdit* line :
       {static_cast<QLineEdit*>(box->HomePage), static_cast<QLineEdit*>(box->EMail)}) {
    SCOPED_TRACE(line->objectName().toStdString());
    EXPECT_TRUE(line->isReadOnly());
    EXPECT_FALSE(line->hasFrame());
    EXPECT_FALSE(line->font().bold());
    EXPECT_EQ(line->font().family(), WindowFontFamily());
    // Base is what a line edit paints behind its text; sharing the Button colour takes away the
    // look of an entry field.
    EXPECT_EQ(line->palette().color(QPalette::Base), line->palette().color(QPalette::Button));
    // Typing changes nothing.
    const QString before = line->text();
    line->setFocus();
    QTest::keyClicks(line, "xyz");
    QTest::keyClick(line, Qt::Key_Backspace);
    EXPECT_EQ(line->text(), before);
    // The text can be selected and copied.
    QTest::keyClick(line, Qt::Key_Home);
    // Home followed by Shift+End selects from position 0 to the end, so the selection has to equal
    // the whole text.
    QTest::keyClick(line, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(line->selectedText(), before);
    // Without this, text left by an earlier copy could satisfy the check even if Ctrl+C did
    // nothing.
    QApplication::clipboard()->clear();
    QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), before);
  }
  box->hide();
}

// Records the starting focus plus three Tabs, the third of which wraps from the button back to the
// first line. Three Backtabs then start with the wrap the other way and end on the first line
// again.
TEST_F(AboutBoxTest, TabMovesOnlyAmongTheTextLinesAndTheButton) {
  std::vector<QString> forward;
  std::vector<QString> backward;
  const int result = ExecWith([&] {
    QWidget* start = QApplication::focusWidget();
    forward.push_back(start ? start->objectName() : QString());
    for (int i = 0; i < 3; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      forward.push_back(QApplication::focusWidget()->objectName());
      // The focus arriving does not select the text.
      if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        // A plain QLineEdit selects all its text when Tab brings the focus, so this needs
        // behaviour of the line's own.
        EXPECT_FALSE(line->hasSelectedText()) << line->objectName().toStdString();
      }
    }
    for (int i = 0; i < 3; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      backward.push_back(QApplication::focusWidget()->objectName());
    }
    QTest::mouseClick(box->OKButton, Qt::LeftButton);
  });
  EXPECT_FALSE(stillOpen);
  EXPECT_EQ(result, QDialog::Accepted);
  const std::vector<QString> expectForward = {"HomePage", "EMail", "OKButton", "HomePage"};
  const std::vector<QString> expectBackward = {"OKButton", "EMail", "HomePage"};
  EXPECT_EQ(forward, expectForward);
  EXPECT_EQ(backward, expectBackward);
}

// Enter closes the box with result 1 wherever the focus is, as the OK button does.
TEST_F(AboutBoxTest, EnterAndOkCloseWithResultOne) {
  struct Row {
    const char* name;
    std::function<void(TAboutBox*)> act;
  };
  const std::vector<Row> rows = {
      {"Enter on the first text line",
       [](TAboutBox* b) { QTest::keyClick(b->HomePage, Qt::Key_Return); }},
      {"keypad Enter on the e-mail line",
       [](TAboutBox* b) {
         // The box opens with the focus on the first text line, so this row and the next move it
         // before pressing the key.
         b->EMail->setFocus();
         QTest::keyClick(b->EMail, Qt::Key_Enter);
       }},
      {"Enter on the button",
       [](TAboutBox* b) {
         b->OKButton->setFocus();
         QTest::keyClick(b->OKButton, Qt::Key_Return);
       }},
      {"click on the button", [](TAboutBox* b) { QTest::mouseClick(b->OKButton, Qt::LeftButton); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    stillOpen = false;
    const int result = ExecWith([&] { row.act(box.get()); });
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(box->isVisible());
  }
}

TEST_F(AboutBoxTest, EscapeDoesNotCloseIt) {
  bool openAfterEscape = false;
  const int result = ExecWith([&] {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Noted while the modal loop still runs, because after exec() the box is hidden whichever key
    // closed it.
    openAfterEscape = box->isVisible();
    // Return is sent only to a box that is still open. Had Escape closed it through reject(), the
    // result would be 0 and both expectations below would fail.
    if (openAfterEscape) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
  });
  EXPECT_TRUE(openAfterEscape);
  EXPECT_EQ(result, 1);
}

TEST_F(AboutBoxTest, EveryShowingLooksTheSame) {
  struct Snapshot {
    QStringList texts;
    QString focus;
    bool anySelection;
    // The sum of both lines' cursor positions; neither can be negative, so 0 means that both stand
    // at the start.
    int cursor;
    QPoint where;
    QSize size;
  };
  auto snap = [&] {
    return Snapshot{
        {box->ProductName->text(), box->Copyright->text(), box->HomePage->text(),
         box->EMail->text()},
        QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
        box->HomePage->hasSelectedText() || box->EMail->hasSelectedText(),
        box->HomePage->cursorPosition() + box->EMail->cursorPosition(),
        box->pos(),
        box->size()};
  };
  std::vector<Snapshot> seen;
  for (int i = 0; i < 3; ++i) {
    ExecWith([&] {
      // Taken before the script disturbs anything, so the second and third snapshots show what
      // reopening restored after the previous round.
      seen.push_back(snap());
      // Leave traces that must not carry over: a selection, a moved cursor, the focus
      // elsewhere and the box moved.
      box->EMail->setFocus();
      QTest::keyClick(box->EMail, Qt::Key_End, Qt::ShiftModifier);
      box->HomePage->end(false);
      box->move(box->pos() + QPoint(30, 20));
      box->OKButton->click();
    });
  }
  // A round whose window never became active adds no snapshot; stopping here keeps the lines below
  // from indexing a missing one.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].focus, QStringLiteral("HomePage"));
  EXPECT_FALSE(seen[0].anySelection);
  EXPECT_EQ(seen[0].cursor, 0);
  for (std::size_t i = 1; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].texts, seen[0].texts);
    EXPECT_EQ(seen[i].focus, seen[0].focus);
    EXPECT_EQ(seen[i].anySelection, seen[0].anySelection);
    EXPECT_EQ(seen[i].cursor, seen[0].cursor);
    EXPECT_EQ(seen[i].where, seen[0].where);
    EXPECT_EQ(seen[i].size, seen[0].size);
  }
}

TEST_F(AboutBoxTest, ShownInTheMiddleOfTheScreen) {
  QPoint centre;
  QPoint screenCentre;
  ExecWith([&] {
    // Read while the box is showing, when its position has been decided and the window frame can
    // be counted in.
    centre = box->frameGeometry().center();
    screenCentre = box->screen()->geometry().center();
    box->accept();
  });
  // QRect::center() works in whole pixels, so rounding may put two matching centres one pixel
  // apart.
  EXPECT_LE(std::abs(centre.x() - screenCentre.x()), 1);
  EXPECT_LE(std::abs(centre.y() - screenCentre.y()), 1);
}

TEST_F(AboutBoxTest, ShowsTheProgramIconAt32By32) {
  const QPixmap shown = box->ProgramIcon->pixmap();
  EXPECT_EQ(shown.size(), QSize(32, 32));
  // Scaled contents make the label fit the picture to its own rectangle, whatever the picture's
  // pixel count.
  EXPECT_TRUE(box->ProgramIcon->hasScaledContents());
  // Both images are brought to one format because QImage's comparison also takes the format into
  // account.
  EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32),
            MainIconPixmap().toImage().convertToFormat(QImage::Format_ARGB32));
}

// Layout pixels are logical: on a screen scaled by N (QT_SCALE_FACTOR) the box keeps its
// 322 x 108 layout and covers N times as many device pixels each way.
TEST(AboutBoxScale, LogicalLayoutGrowsWithTheScaleFactor) {
  EnsureTestApplication();
  const char* env = std::getenv("QT_SCALE_FACTOR");
  // Without the variable the expected factor is 1, so the test also holds in an ordinary unscaled
  // run.
  const double factor = env != nullptr ? std::atof(env) : 1.0;
  TAboutBox box;
  box.show();
  EXPECT_DOUBLE_EQ(box.devicePixelRatioF(), factor);
  EXPECT_EQ(box.size(), QSize(322, 108));
  EXPECT_EQ(box.OKButton->geometry(), QRect(248, 12, 66, 25));
  const QPixmap picture = box.grab();
  // A grabbed pixmap counts device pixels: with factor 1.5 the 322 x 108 box gives 483 x 162.
  EXPECT_EQ(picture.size(), QSize(qRound(322 * factor), qRound(108 * factor)));
  // QFontInfo reports the font really in use, where QFont would only repeat the size asked for.
  EXPECT_EQ(QFontInfo(box.ProductName->font()).pixelSize(), 12);  // logical pixels
  // The picture keeps its 32 x 32 logical place and has an image of as many device
  // pixels: sharp, not the 32 x 32 image enlarged.
  EXPECT_EQ(box.ProgramIcon->geometry(), QRect(8, 8, 32, 32));
  const QPixmap icon = box.ProgramIcon->pixmap();
  // Fractions round up here: factor 1.1 gives 35.2, so 36 pixels each way.
  EXPECT_EQ(icon.size(), QSize(qCeil(32 * factor), qCeil(32 * factor)));
  // The ratio is not expected to drop below 1: at factor 0.5 the image is 16 x 16 with ratio 1.
  EXPECT_DOUBLE_EQ(icon.devicePixelRatio(), std::max(factor, 1.0));
  EXPECT_EQ(icon.toImage(), MainIconPixmap(factor).toImage());
  box.hide();
}

}  // namespace

}  // namespace notarex
