// Menus, message boxes and the file and folder dialogs: Japanese texts in one
// proportional Japanese gothic, column headers and sidebar entries shown whole.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QRawFont>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <algorithm>
#include <functional>

#include "core/launch/message_boxes.h"
#include "platform/dialogs/file_chooser.h"
#include "platform/dialogs/folder_browser.h"
#include "platform/dialogs/qt_message_boxes.h"
#include "platform/look/translations.h"
#include "platform/look/window_font.h"
#include "tests/ui/main_window_fixture.h"

namespace notarex::testing {
namespace {

// Lets the checks demand the exact family where it is installed and fall back to general
// properties elsewhere.
bool HasIpaPGothic() {
  return QFontDatabase::families().contains(QStringLiteral("IPAPGothic"));
}

// The faces that draw `text` in `font`, one per run of glyphs.
QSet<QString> FacesDrawing(const QString& text, const QFont& font) {
  // Glyph runs exist only after a line has been laid out. When the font lacks a character, Qt
  // draws it from another face in a separate run, so Latin from one family and Japanese from
  // another give a set of two names.
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QSet<QString> faces;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    faces.insert(run.rawFont().familyName());
  }
  return faces;
}

// A proportional Japanese gothic (IPAPGothic when installed) that draws Japanese and
// Latin text alike.
void ExpectJapaneseGothic(const QFont& font, const char* surface) {
  // QFontInfo reports the font that was actually matched, which can differ from the family the
  // QFont asks for.
  const QFontInfo info(font);
  EXPECT_FALSE(info.fixedPitch()) << surface << ": " << info.family().toStdString();
  if (HasIpaPGothic()) {
    EXPECT_EQ(info.family(), QStringLiteral("IPAPGothic")) << surface;
  }
  // The sample mixes Latin, katakana, kanji and punctuation. Exactly one face means that nothing
  // fell back to a second font; an empty result fails as well.
  const QSet<QString> faces =
      FacesDrawing(QString::fromUtf8("mus MIDIファイル (*.mid) notarex実行ツール"), font);
  EXPECT_EQ(faces.size(), 1) << surface << ": "
                             << QStringList(faces.values()).join(',').toStdString();
}

// Every column header of the dialog's views, the entries of every column but the names
// and every sidebar entry fit their places, once the dialog has laid them out.
bool TextsShownWhole(QFileDialog& dialog, QStringList& cut) {
  // Called repeatedly while waiting, so each attempt starts afresh and a failure lists only what
  // the last attempt found cut.
  cut.clear();
  for (QTreeView* view : dialog.findChildren<QTreeView*>()) {
    // QTreeView makes sizeHintForColumn protected, but it is public in QAbstractItemView, hence
    // the base reference.
    const QAbstractItemView& items = *view;
    QHeaderView* header = view->header();
    for (int section = 0; section < header->count(); ++section) {
      if (header->isSectionHidden(section)) {
        continue;
      }
      // Names may be of any length, so column 0 only has to fit its header. Other columns need the
      // wider of header and entries: with hints of 60 and 90, a section 80 wide counts as cut.
      const int needed = section == 0 ? header->sectionSizeHint(section)
                                      : std::max(header->sectionSizeHint(section),
                                                 items.sizeHintForColumn(section));
      if (header->sectionSize(section) < needed) {
        cut << header->model()->headerData(section, Qt::Horizontal).toString();
      }
    }
  }
  auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
  // A missing or still empty sidebar counts as a failure; otherwise the loop below would have
  // nothing to check and the test would pass.
  if (sidebar == nullptr || sidebar->model() == nullptr || sidebar->model()->rowCount() == 0) {
    cut << QStringLiteral("(no sidebar)");
    return false;
  }
  for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
    const QModelIndex index = sidebar->model()->index(row, 0);
    // The viewport is the width left for entries, without the frame or a scroll bar.
    if (sidebar->viewport()->width() < sidebar->sizeHintForIndex(index).width()) {
      cut << index.data().toString();
    }
  }
  return cut.isEmpty();
}

// The dialog fills and lays out its views over several turns of the event loop, so the check is
// repeated for up to 5 seconds before it fails with the cut texts.
void ExpectTextsShownWhole(QFileDialog& dialog) {
  QStringList cut;
  EXPECT_TRUE(QTest::qWaitFor([&] { return TextsShownWhole(dialog, cut); }, 5000))
      << cut.join(',').toStdString();
}

// The text of the type column for `path` in the dialog's list, once it is known.
QString TypeShown(QFileDialog& dialog, const QString& path) {
  // Uses the dialog's own model, so the text is the one its list shows. Without such a model the
  // result is empty, which fails the caller's comparison.
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (model == nullptr) {
    return {};
  }
  QString type;
  // QFileSystemModel gathers file details in the background, so the text can be empty at first.
  // Column 2 is the type, after name and size.
  const bool known = QTest::qWaitFor(
      [&] {
        type = model->index(path, 2).data().toString();
        return !type.isEmpty();
      },
      5000);
  EXPECT_TRUE(known) << path.toStdString();
  return type;
}

// The program's surroundings as its start-up makes them: the Japanese translations and
// the application font for a desktop that sets none.
class JapaneseSurfacesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(IsGenericFontFamily(QApplication::font().family()))
        << "the tests expect a platform without a desktop font";
    savedFont_ = QApplication::font();
    // Recorded before the translations are installed, so that TearDown can tell the new
    // translators from those that were there already.
    translatorsBefore_ = qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly);
    InstallJapaneseStandardTranslations(*qApp);
    ApplyApplicationFont();
    ASSERT_TRUE(temp_.isValid());
    folder_ = temp_.path() + QString::fromUtf8("/楽譜");
    // The subfolder gives the type column a known entry, and a.mid below matches the filter of the
    // add dialog.
    ASSERT_TRUE(QDir().mkpath(folder_ + QStringLiteral("/sub")));
    QFile midi(folder_ + QStringLiteral("/a.mid"));
    ASSERT_TRUE(midi.open(QIODevice::WriteOnly));
    // The dialogs list the home folder in their sidebar, by its name.
    savedHome_ = qgetenv("HOME");
    // A long name makes the sidebar entry need real width, so a sidebar that is too narrow is
    // noticed.
    const QString home = temp_.path() + QString::fromUtf8("/ユーザーのホームフォルダー");
    ASSERT_TRUE(QDir().mkpath(home));
    qputenv("HOME", QFile::encodeName(home));
  }
  void TearDown() override {
    // Deleting a QTranslator also removes it from the application, so later tests run without the
    // Japanese texts.
    for (QTranslator* translator : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
      if (!translatorsBefore_.contains(translator)) {
        delete translator;
      }
    }
    QApplication::setFont(savedFont_);
    qputenv("HOME", savedHome_);
  }

  // Runs `open` while `look` examines the modal dialog of type T once it is open and
  // then closes it.
  template <typename T>
  void WhenOpen(const std::function<void()>& open, const std::function<void(T&)>& look) {
    // The polling must start before `open`, because `open` blocks in the dialog's event loop, and
    // that loop is what fires the timers. Tries are 10 ms apart, from 500 down to 0, so it gives
    // up after about 5 seconds. `triesLeft` is captured by value since the call that set it has
    // returned by then; the rest are references to locals of this function.
    bool seen = false;
    std::function<void(int)> poll = [&](int triesLeft) {
      QTimer::singleShot(10, [&, triesLeft] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
          if (triesLeft > 0) {
            poll(triesLeft - 1);
          }
          return;
        }
        seen = true;
        // An ASSERT that fails inside `look` leaves only `look`, so the reject still runs and
        // `open` can return.
        look(*dialog);
        dialog->reject();
      });
    };
    poll(500);
    open();
    // Without this, a dialog that never opened would skip every check in `look` and still pass.
    EXPECT_TRUE(seen);
  }

  QString folder_;

 private:
  QTemporaryDir temp_;
  QFont savedFont_;
  QByteArray savedHome_;
  QList<QTranslator*> translatorsBefore_;
};

TEST_F(JapaneseSurfacesTest, EveryMenuUsesAJapaneseGothic) {
  WriteSettingsWithConverter();
  auto form = Start();
  for (const char* name : {"File1", "Setting1", "MMScale", "Help1"}) {
    QMenu* menu = Find<QMenu>(*form, name);
    // The menus are never shown here; polishing applies the style and font that showing them
    // would.
    menu->ensurePolished();
    ExpectJapaneseGothic(menu->font(), menu->objectName().toUtf8().constData());
  }
}

TEST_F(JapaneseSurfacesTest, OverwriteQuestionUsesAJapaneseGothic) {
  QtMessageBoxes messageBoxes;
  WhenOpen<QMessageBox>(
      [&] { messageBoxes.Show(kOverwriteQuestion, kConfirmCaption, MessageButtons::OkCancel); },
      [](QMessageBox& box) {
        // Qt gives the message text's label this object name; the box has other labels, such as
        // the icon's.
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        ExpectJapaneseGothic(label->font(), "message");
        for (QAbstractButton* button : box.buttons()) {
          ExpectJapaneseGothic(button->font(), "button");
        }
      });
}

TEST_F(JapaneseSurfacesTest, AddDialogShowsItsTextsWholeInAJapaneseGothic) {
  QtFileChooser chooser;
  FileChooserRequest request;
  request.title = "アイテムを追加";
  request.qtFilter = "MIDIファイル (*.mid *.rmi *.midi)";
  request.initialFolder = QFile::encodeName(folder_).toStdString();
  request.multiSelect = true;
  // The chosen files are ignored, because WhenOpen always ends the dialog with a reject.
  WhenOpen<QFileDialog>([&] { (void)chooser.ChooseFiles(nullptr, request); },
                        [&](QFileDialog& dialog) {
                          ExpectJapaneseGothic(dialog.font(), "dialog");
                          auto* types =
                              dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                          ASSERT_NE(types, nullptr);
                          ExpectJapaneseGothic(types->font(), "file types");
                          // Comes before the width check: waiting for the type text means that the
                          // model has details whose widths can be measured.
                          EXPECT_EQ(TypeShown(dialog, folder_ + QStringLiteral("/sub")),
                                    QString::fromUtf8("フォルダ"));
                          ExpectTextsShownWhole(dialog);
                        });
}

TEST_F(JapaneseSurfacesTest, FolderChooserShowsItsTextsWholeInAJapaneseGothic) {
  QtFolderBrowser browser;
  WhenOpen<QFileDialog>(
      [&] {
        (void)browser.Browse(nullptr, "musファイルを出力するフォルダを指定してください。",
                             QFile::encodeName(folder_).toStdString());
      },
      [&](QFileDialog& dialog) {
        ExpectJapaneseGothic(dialog.font(), "dialog");
        EXPECT_EQ(TypeShown(dialog, folder_ + QStringLiteral("/sub")),
                  QString::fromUtf8("フォルダ"));
        ExpectTextsShownWhole(dialog);
      });
}

// Does without the fixture, whose SetUp would apply the font at once; here the moment of the
// change is what is tested.
TEST(ApplicationFontInstall, WaitsForTheFirstWindow) {
  EnsureTestApplication();
  const QFont before = QApplication::font();
  ASSERT_TRUE(IsGenericFontFamily(before.family()));
  QMenu earlier;  // exists before the application font is decided
  InstallApplicationFont();
  QWidget window;
  auto* inside = new QLabel(QStringLiteral("mus"), &window);
  inside->ensurePolished();  // a widget inside a window, made but not shown
  EXPECT_EQ(QApplication::font().family(), before.family());
  {
    // Showing the first top-level widget triggers the change. The menu made earlier gets the new
    // font as well, and only the family changes, not the point size.
    QMenu menu;
    menu.popup(QPoint(0, 0));
    ExpectJapaneseGothic(earlier.font(), "earlier menu");
    EXPECT_EQ(QApplication::font().family(), WindowFontFamily());
    EXPECT_EQ(QApplication::font().pointSizeF(), before.pointSizeF());
    ExpectJapaneseGothic(menu.font(), "first menu");
  }
  // The fixture above asserts a generic application font in SetUp, so the change must not outlast
  // this test.
  QApplication::setFont(before);
}

}  // namespace
}  // namespace notarex::testing
