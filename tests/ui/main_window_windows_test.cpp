// The main window on Windows, in-process on Qt's offscreen screen: the Japanese menus,
// file names with Japanese and Korean characters on their way from the add dialog and
// from drops to the converter's command line, Windows paths with "\" throughout, the
// output folder with its trailing "\", and the About box. Events are sent directly.

#include <windows.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "core/launch/start_decision.h"
#include "tests/support/core_fakes.h"
#include "tests/support/ui_fakes.h"
#include "tests/ui/ui_test_app.h"
#include "tests/ui/window_components.h"
#include "ui/about_box.h"
#include "ui/main_window.h"

namespace notarex::testing {
namespace {

QString Text(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

// Gives the window's client area `width` once it has settled: the window takes the size
// of the settings again when its frame first becomes known, so the size is asked for
// until it holds.
void ResizeTo(QWidget& window, int width) {
  const QDeadlineTimer deadline(10000);
  do {
    window.resize(width, window.height());
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  } while (window.width() != width && !deadline.hasExpired());
  ASSERT_EQ(window.width(), width);
}

// A main window whose program lives in <temp>\bin with the converter beside it and a
// settings file that names it, with IconCnv off and the output folder <temp>\out\.
class MainWindowOnWindowsTest : public ::testing::Test {
 protected:
  MainWindowOnWindowsTest() {
    EnsureTestApplication();
    QDir().mkpath(dir_.filePath(QStringLiteral("bin")));
    QDir().mkpath(dir_.filePath(QStringLiteral("out")));
    WriteFile(converter, "converter");
  }

  // The UTF-8 bytes of `name` in the temporary folder, with "\" separators.
  std::string In(const char* name) const {
    return QDir::toNativeSeparators(dir_.filePath(QString::fromUtf8(name))).toStdString();
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    QFile file(Text(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path;
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  static QString ReadAll(const std::string& path) {
    QFile file(Text(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
  }
  // Where the per-user settings would be.
  static std::string AppDataSettings() {
    return QDir::toNativeSeparators(qEnvironmentVariable("APPDATA")).toStdString() +
           "\\notarex-runner\\notarex-runner.ini";
  }

  std::unique_ptr<TForm1> Start(const std::vector<std::string>& arguments = {}) {
    WriteFile(In("bin/notarex-runner.ini"), "[Setting]\r\nnotarexPath=" + converter +
                                                "\r\nIconCnv=0\r\nOutputFolder=" + outputFolder +
                                                "\r\n");
    TForm1Services services{
        .boxes = boxes,
        .launcher = launcher,
        .fileChooser = files,
        .folderBrowser = foldersOwner,
        .showErrorBox = [this](std::string_view message) { errorBoxes.emplace_back(message); },
    };
    return std::make_unique<TForm1>(
        TForm1Startup{programPath, arguments, DecideStart(programPath, arguments).settings},
        services);
  }

  static std::vector<QString> RowTexts(TForm1& form) {
    const auto* list = Find<QListWidget>(form, "ListBox1");
    std::vector<QString> texts;
    for (int row = 0; row < list->count(); ++row) {
      texts.push_back(list->item(row)->text());
    }
    return texts;
  }

  QTemporaryDir dir_;
  const std::string programPath = In("bin/notarex-runner.exe");
  const std::string converter = In("bin/notarex.exe");
  const std::string outputFolder = In("out") + "\\";

  ScriptedMessageBoxes boxes;
  RecordingLauncher launcher;
  ScriptedFileChooser files;
  std::shared_ptr<ScriptedFolderBrowser> foldersOwner = std::make_shared<ScriptedFolderBrowser>();
  ScriptedFolderBrowser& folders = *foldersOwner;
  std::vector<std::string> errorBoxes;
};

TEST_F(MainWindowOnWindowsTest, MenusAndWindowShowTheirJapaneseTexts) {
  ASSERT_TRUE(dir_.isValid());
  auto form = Start();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("notarex実行ツール"));
  EXPECT_EQ(Find<QPushButton>(*form, "Button1")->text(), QString::fromUtf8("実行(&C)"));
  const struct {
    const char* name;
    const char* caption;
  } menus[] = {
      {"File1", "ファイル(&F)"},
      {"Setting1", "設定(&S)"},
      {"MMScale", "変換後の音名(&S)"},
      {"Help1", "ヘルプ(&H)"},
  };
  for (const auto& menu : menus) {
    EXPECT_EQ(Find<QMenu>(*form, menu.name)->title(), QString::fromUtf8(menu.caption)) << menu.name;
  }
  const struct {
    const char* name;
    const char* caption;
  } items[] = {
      {"MMItemAdd", "アイテムを追加(&A)..."},
      {"MMItemDelete", "アイテムを削除(&D)"},
      {"MMListClear", "リストをクリア(&C)"},
      {"MMFolderCnv", "フォルダで実行(&F)..."},
      {"MMExit", "終了(&X)"},
      {"MMCnvx0", "イタリア系(&0)"},
      {"MMCnvx1", "英米系(&1)"},
      {"MMCnvx2", "独系(&2)"},
      {"MMStayOnTop", "常に手前に表示(&T)"},
      {"MMCnvClose", "notarex実行後終了(&E)"},
      {"MMIconCnv", "アイコンにD&&Dで実行(&N)"},
      {"MMOutputFolder", "出力フォルダの変更(&O)..."},
      {"MMnotarexPath", "notarexのパス(&M)..."},
      {"MMExecute", "notarexを通常実行(&C)"},
      {"MMContents", "目次(&C)"},
      {"MMAbout", "バージョン情報(&A)..."},
  };
  for (const auto& item : items) {
    EXPECT_EQ(Find(*form, item.name)->text(), QString::fromUtf8(item.caption)) << item.name;
  }
  // A window wide enough shows the whole output folder.
  ResizeTo(*form, 1000);
  EXPECT_EQ(Find<QLabel>(*form, "Label1")->text().toStdString(), outputFolder);
}

TEST_F(MainWindowOnWindowsTest, AddedJapaneseAndKoreanNamesReachTheConverterQuotedWithBackslashes) {
  ASSERT_TRUE(dir_.isValid());
  auto form = Start();
  // Qt's dialogs answer with "/" separators.
  files.answers = {std::vector<std::string>{"C:/曲/ソナタ 第1番.mid", "D:/노래/가나다.mid"},
                   std::nullopt};
  Find(*form, "MMCnvx1")->trigger();
  Find(*form, "MMItemAdd")->trigger();
  const std::string japanese = "C:\\曲\\ソナタ 第1番.mid";
  const std::string korean = "D:\\노래\\가나다.mid";
  EXPECT_EQ(form->Rows(), (std::vector<std::string>{japanese, korean}));
  EXPECT_EQ(RowTexts(*form), (std::vector<QString>{Text(japanese), Text(korean)}));

  // The next add opens in the folder of the first file chosen.
  Find(*form, "MMItemAdd")->trigger();
  ASSERT_EQ(files.requests.size(), 2u);
  EXPECT_EQ(files.requests[1].initialFolder, "C:\\曲\\");

  Find<QPushButton>(*form, "Button1")->click();
  EXPECT_TRUE(boxes.shown.empty());
  ASSERT_EQ(launcher.launches.size(), 1u);
  EXPECT_EQ(
      launcher.launches[0],
      (LaunchRequest{converter, "/x1 \"" + japanese + "\" \"" + korean + "\"", outputFolder}));
}

// The converter-path dialog adds ".exe" to a name typed without an extension.
TEST_F(MainWindowOnWindowsTest, ConverterPathDialogAddsExe) {
  auto form = Start();
  Find(*form, "MMnotarexPath")->trigger();
  ASSERT_FALSE(files.requests.empty());
  EXPECT_EQ(files.requests.back().title, "notarexのパス");
  EXPECT_EQ(files.requests.back().defaultSuffix, "exe");
}

TEST_F(MainWindowOnWindowsTest, ChosenOutputFolderEndsInABackslash) {
  ASSERT_TRUE(dir_.isValid());
  auto form = Start();
  const struct {
    const char* chosen;  // as Qt's folder dialog gives it
    const char* folder;
  } cases[] = {
      {"D:/midi", "D:\\midi\\"},
      {"D:/", "D:\\"},
      {"C:/楽譜/출력", "C:\\楽譜\\출력\\"},
      {"//server/share/out", "\\\\server\\share\\out\\"},
  };
  for (const auto& c : cases) {
    folders.answers = {std::string(c.chosen)};
    Find(*form, "MMOutputFolder")->trigger();
    EXPECT_EQ(form->CurrentSettings().outputFolder, c.folder) << c.chosen;
    EXPECT_EQ(Find<QLabel>(*form, "Label1")->text().toStdString(), c.folder) << c.chosen;
  }
  // The folder run adds the "\" to the chosen folder too.
  folders.answers = {std::string("E:/曲")};
  Find(*form, "MMFolderCnv")->trigger();
  ASSERT_EQ(launcher.launches.size(), 1u);
  EXPECT_EQ(launcher.launches[0], (LaunchRequest{converter, "/x0 *.mid", "E:\\曲\\"}));
}

TEST_F(MainWindowOnWindowsTest, NarrowWindowShortensTheOutputFolderAtItsBackslashes) {
  ASSERT_TRUE(dir_.isValid());
  auto form = Start();
  folders.answers = {std::string("C:/Music/MIDI/Songs/長い名前")};
  Find(*form, "MMOutputFolder")->trigger();
  const std::string folder = "C:\\Music\\MIDI\\Songs\\長い名前\\";
  ASSERT_EQ(form->CurrentSettings().outputFolder, folder);
  auto* label = Find<QLabel>(*form, "Label1");
  ResizeTo(*form, 1000);
  EXPECT_EQ(label->text().toStdString(), folder);
  ResizeTo(*form, 200);
  const QString shortened = label->text();
  EXPECT_TRUE(shortened.startsWith(QStringLiteral("C:\\...\\")) ||
              shortened.startsWith(QStringLiteral("...\\")) || shortened.isEmpty())
      << shortened.toStdString();
  EXPECT_LT(shortened.size(), Text(folder).size());
  EXPECT_TRUE(shortened.isEmpty() || shortened.endsWith(u'\\')) << shortened.toStdString();
}

TEST_F(MainWindowOnWindowsTest, DroppedLocalFilesEnterTheListWithBackslashes) {
  ASSERT_TRUE(dir_.isValid());
  auto form = Start();
  DropOnWindow(*form, {
                          QUrl::fromLocalFile(QString::fromUtf8("C:/曲/a.mid")),
                          QUrl::fromLocalFile(QString::fromUtf8("C:/노래/B.MID")),
                          QUrl::fromLocalFile(QStringLiteral("C:/docs/c.txt")),
                          QUrl(QStringLiteral("file://server/share/d.rmi")),
                          QUrl(QStringLiteral("http://host/e.mid")),
                      });
  EXPECT_EQ(form->Rows(), (std::vector<std::string>{"C:\\曲\\a.mid", "C:\\노래\\B.MID",
                                                    "\\\\server\\share\\d.rmi"}));
  Find<QPushButton>(*form, "Button1")->click();
  ASSERT_EQ(launcher.launches.size(), 1u);
  EXPECT_EQ(*launcher.launches[0].parameters,
            "/x0 \"C:\\曲\\a.mid\" \"C:\\노래\\B.MID\" \"\\\\server\\share\\d.rmi\"");
}

TEST_F(MainWindowOnWindowsTest, ArgumentsEnterTheListUnchanged) {
  ASSERT_TRUE(dir_.isValid());
  const std::vector<std::string> arguments = {"C:\\曲\\a.mid", "C:/노래/b.mid", "C:\\x.txt"};
  auto form = Start(arguments);
  EXPECT_EQ(form->Rows(), (std::vector<std::string>{arguments[0], arguments[1]}));
}

TEST_F(MainWindowOnWindowsTest, AboutCommandShowsTheAboutBoxModally) {
  ASSERT_TRUE(dir_.isValid());
  auto form = Start();
  TAboutBox about(form.get());
  form->SetAboutBox(&about);
  QString shownTitle;
  QString shownProduct;
  bool wasModal = false;
  // Runs inside the box's own message loop, then presses its OK button.
  QTimer::singleShot(0, &about, [&] {
    wasModal = QApplication::activeModalWidget() == &about;
    shownTitle = about.windowTitle();
    shownProduct = about.ProductName->text();
    about.OKButton->click();
  });
  Find(*form, "MMAbout")->trigger();
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.result(), QDialog::Accepted);
  EXPECT_EQ(shownTitle, QString::fromUtf8("バージョン情報"));
  EXPECT_EQ(shownProduct, QString::fromUtf8("notarex実行ツール Ver5.03"));
  EXPECT_FALSE(about.ProgramIcon->pixmap().isNull());
}

// The place of the settings is decided at the start: a settings file that another
// program holds open without sharing when the window closes is reported, and the
// settings go nowhere else.
TEST_F(MainWindowOnWindowsTest, SettingsHeldOpenAtTheCloseAreReportedNotMoved) {
  auto form = Start();
  const std::string settings = In("bin/notarex-runner.ini");
  const QString before = ReadAll(settings);
  const std::string elsewhere = AppDataSettings();
  const bool elsewhereExisted = QFile::exists(Text(elsewhere));
  const HANDLE held =
      ::CreateFileW(reinterpret_cast<const wchar_t*>(Text(settings).utf16()), GENERIC_READ, 0,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  form->close();
  ::CloseHandle(held);
  ASSERT_EQ(errorBoxes.size(), 1U);
  EXPECT_EQ(errorBoxes[0].rfind("ファイル " + settings + " ", 0), 0U) << errorBoxes[0];
  EXPECT_EQ(ReadAll(settings), before);
  if (!elsewhereExisted) {
    EXPECT_FALSE(QFile::exists(Text(elsewhere))) << elsewhere;
  }
}

}  // namespace
}  // namespace notarex::testing
