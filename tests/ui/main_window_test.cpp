// The main window's commands: list editing, drops, dialogs, options, runs and close.

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "core/text/path_rules.h"
#include "tests/ui/main_window_fixture.h"

namespace notarex::testing {
namespace {

// Drives a real TForm1 through its named menu items, list box, button and label, then checks the
// form and what the fixture's scripted fakes recorded. Settings have to be in place before the
// window is made, because the start decision reads them, and dialog or message-box answers have to
// be queued before the command that asks for them. The fakes belong to the fixture, so their
// records add up over a test and outlive a window. Paths supplies list rows under /music/; it
// creates no files, so those rows are names without contents.
std::vector<std::string> Paths(std::initializer_list<const char*> names) {
  std::vector<std::string> paths;
  for (const char* name : names) {
    paths.emplace_back(std::string("/music/") + name);
  }
  return paths;
}

class MainWindowCommandsTest : public MainWindowTest {
 protected:
  // Writes the settings file first, then starts, since Start reads that file to decide between a
  // batch run and a window. The wait for activation matters to the key tests: Qt delivers
  // shortcuts by the active window, so a key sent too early could go unheard.
  std::unique_ptr<TForm1> StartWithConverter(std::vector<std::string> settingLines = {}) {
    WriteSettingsWithConverter(std::move(settingLines));
    auto form = Start();
    form->activateWindow();
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so does not
    // compile in a function that returns the form.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return form;
  }
};

// ---------------------------------------------------------------------------
// Menu

TEST_F(MainWindowCommandsTest, MenuHoldsTheItemsInOrder) {
  auto form = StartWithConverter();
  struct Item {
    QAction* action;
    const char* caption;
  };
  // An empty caption stands for a separator. MMScale takes part twice: as an entry of Setting1,
  // through its menuAction, and as a menu with three items of its own.
  const std::vector<std::pair<QMenu*, std::vector<Item>>> menus = {
      {Find<QMenu>(*form, "File1"),
       {{Find(*form, "MMItemAdd"), "アイテムを追加(&A)..."},
        {Find(*form, "MMItemDelete"), "アイテムを削除(&D)"},
        {Find(*form, "MMListClear"), "リストをクリア(&C)"},
        {Find(*form, "Bar01"), ""},
        {Find(*form, "MMFolderCnv"), "フォルダで実行(&F)..."},
        {Find(*form, "Bar02"), ""},
        {Find(*form, "MMExit"), "終了(&X)"}}},
      {Find<QMenu>(*form, "Setting1"),
       {{Find<QMenu>(*form, "MMScale")->menuAction(), "変換後の音名(&S)"},
        {Find(*form, "Bar03"), ""},
        {Find(*form, "MMStayOnTop"), "常に手前に表示(&T)"},
        {Find(*form, "MMCnvClose"), "notarex実行後終了(&E)"},
        {Find(*form, "MMIconCnv"), "アイコンにD&&Dで実行(&N)"},
        {Find(*form, "Bar04"), ""},
        {Find(*form, "MMOutputFolder"), "出力フォルダの変更(&O)..."},
        {Find(*form, "MMnotarexPath"), "notarexのパス(&M)..."},
        {Find(*form, "N1"), ""},
        {Find(*form, "MMExecute"), "notarexを通常実行(&C)"}}},
      {Find<QMenu>(*form, "MMScale"),
       {{Find(*form, "MMCnvx0"), "イタリア系(&0)"},
        {Find(*form, "MMCnvx1"), "英米系(&1)"},
        {Find(*form, "MMCnvx2"), "独系(&2)"}}},
      {Find<QMenu>(*form, "Help1"),
       {{Find(*form, "MMContents"), "目次(&C)"},
        {Find(*form, "MMAbout"), "バージョン情報(&A)..."}}},
  };
  for (const auto& [menu, items] : menus) {
    const QList<QAction*> actions = menu->actions();
    // Fatal, because the loop below indexes actions by the expected count and would run past the
    // end of a shorter menu.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size())) << menu->title().toStdString();
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(actions[i], items[i].action) << i;
      // The first character of an empty caption is the terminating zero, so this is true for Bar01
      // to Bar04 and N1 and false for entries with text.
      EXPECT_EQ(actions[i]->isSeparator(), *items[i].caption == '\0');
      if (!actions[i]->isSeparator()) {
        EXPECT_EQ(actions[i]->text().toStdString(), items[i].caption);
      }
    }
  }
  const QList<QAction*> bar = Find<QMenuBar>(*form, "MainMenu1")->actions();
  ASSERT_EQ(bar.size(), 3);
  EXPECT_EQ(bar[0]->text().toStdString(), "ファイル(&F)");
  EXPECT_EQ(bar[1]->text().toStdString(), "設定(&S)");
  EXPECT_EQ(bar[2]->text().toStdString(), "ヘルプ(&H)");
  EXPECT_EQ(Find(*form, "MMItemDelete")->shortcut(), QKeySequence(Qt::Key_Delete));
  EXPECT_EQ(form->windowTitle().toStdString(), "notarex実行ツール");
  EXPECT_EQ(Find<QPushButton>(*form, "Button1")->text().toStdString(), "実行(&C)");
}

TEST_F(MainWindowCommandsTest, NoteNameItemsFormOneRadioGroup) {
  auto form = StartWithConverter();
  // The steps run on one window, and each starts from the mark the last one left. MMCnvx2 comes
  // twice in a row to show that triggering the item already marked keeps its mark instead of
  // removing it.
  const struct {
    QAction* item;
    int scale;
  } steps[] = {{Find(*form, "MMCnvx2"), 2},
               {Find(*form, "MMCnvx2"), 2},
               {Find(*form, "MMCnvx1"), 1},
               {Find(*form, "MMCnvx0"), 0}};
  for (const auto& step : steps) {
    step.item->trigger();
    EXPECT_EQ(form->CheckedScale(), step.scale);
    // Counting the marks catches a group that sets the new item but leaves the previous one
    // marked, which CheckedScale alone might not reveal.
    int checked = 0;
    for (QAction* item : {Find(*form, "MMCnvx0"), Find(*form, "MMCnvx1"), Find(*form, "MMCnvx2")}) {
      checked += item->isChecked() ? 1 : 0;
    }
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(step.item->isChecked());
  }
}

// The window marks the first note-name item for a Scale outside the three items, as the
// settings file's reading does (a start handed such settings by its caller, not read from
// a file, which never gives one).
TEST_F(MainWindowCommandsTest, AScaleOutsideTheItemsMarksTheFirst) {
  WriteSettingsWithConverter();
  // One value just below the valid range 0 to 2, one just above it and one further out.
  for (const int scale : {-1, 3, 7}) {
    StartDecision start = DecideStart(programPath, {});
    // The value is changed after the decision has read the file, so it reaches the constructor
    // without passing through the file's reading.
    start.settings.stored.settings.scale = scale;
    TForm1 form(TForm1Startup{programPath, {}, start.settings}, Services());
    EXPECT_EQ(form.CheckedScale(), 0) << "Scale " << scale;
    EXPECT_TRUE(Find(form, "MMCnvx0")->isChecked()) << "Scale " << scale;
    EXPECT_FALSE(Find(form, "MMCnvx1")->isChecked()) << "Scale " << scale;
    EXPECT_FALSE(Find(form, "MMCnvx2")->isChecked()) << "Scale " << scale;
  }
}

TEST_F(MainWindowCommandsTest, CheckItemsInvertTheirMark) {
  auto form = StartWithConverter();
  // Both options are on by default, but comparing with the mark found at the start keeps the test
  // independent of that. The second trigger shows that the item toggles and is not just set.
  for (QAction* item : {Find(*form, "MMCnvClose"), Find(*form, "MMIconCnv")}) {
    const bool before = item->isChecked();
    item->trigger();
    EXPECT_NE(item->isChecked(), before);
    item->trigger();
    EXPECT_EQ(item->isChecked(), before);
  }
}

TEST_F(MainWindowCommandsTest, StayOnTopChangesOnlyTheStackingOrder) {
  auto form = StartWithConverter();
  const QRect before = form->frameGeometry();
  Find(*form, "MMStayOnTop")->trigger();
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // In Qt, changing the flags of a shown window with setWindowFlags hides it and may move it, so
  // visibility and outer bounds are checked after switching on and again after switching off.
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->frameGeometry(), before);
  Find(*form, "MMStayOnTop")->trigger();
  EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->frameGeometry(), before);
}

// ---------------------------------------------------------------------------
// List editing

TEST_F(MainWindowCommandsTest, DeletingSelectsTheFollowingRowOrTheNewLastOne) {
  // Deleting row 2 of five moves the old row 3 up to index 2, so the selection stays 2. Deleting
  // row 4 of five leaves no row there, so the new last row, 3, is selected. An emptied list has
  // selection -1, and with no selection nothing is deleted.
  const struct {
    const char* name;
    int rows;
    int selected;
    int expectedCount;
    int expectedSelection;
  } cases[] = {
      {"middle of five", 5, 2, 4, 2},
      {"last of five", 5, 4, 4, 3},
      {"only row", 1, 0, 0, -1},
      {"nothing selected", 3, -1, 3, -1},
  };
  auto form = StartWithConverter();
  for (const auto& c : cases) {
    // The cases share one window, so the rows and selection of the previous case have to go first.
    Find(*form, "MMListClear")->trigger();
    std::vector<std::string> rows;
    for (int i = 0; i < c.rows; ++i) {
      rows.push_back("/music/" + std::to_string(i) + ".mid");
    }
    form->AppendRows(rows);
    // For -1 no row is made current, so this case also relies on AppendRows not selecting anything
    // itself.
    if (c.selected >= 0) {
      Find<QListWidget>(*form, "ListBox1")->setCurrentRow(c.selected);
    }
    Find(*form, "MMItemDelete")->trigger();
    EXPECT_EQ(Find<QListWidget>(*form, "ListBox1")->count(), c.expectedCount) << c.name;
    EXPECT_EQ(form->SelectedIndex(), c.expectedSelection) << c.name;
    // The erase needs a valid index: with -1 the iterator would lie before the beginning. When no
    // rows remain, the count check above has already said everything.
    if (c.selected >= 0 && c.expectedCount > 0) {
      rows.erase(rows.begin() + c.selected);
      EXPECT_EQ(form->Rows(), rows) << c.name;
    }
  }
}

TEST_F(MainWindowCommandsTest, DeleteKeyWorksWhereverTheFocusIs) {
  auto form = StartWithConverter();
  form->AppendRows(Paths({"a.mid", "b.mid"}));
  Find<QListWidget>(*form, "ListBox1")->setCurrentRow(0);
  Find<QPushButton>(*form, "Button1")->setFocus();
  // The key goes to the button, not to the list, so the deletion has to come from the menu item's
  // shortcut. Row 0 goes, and "b.mid" moves up into the selected place.
  QTest::keyClick(Find<QPushButton>(*form, "Button1"), Qt::Key_Delete);
  EXPECT_EQ(form->Rows(), Paths({"b.mid"}));
  EXPECT_EQ(form->SelectedIndex(), 0);
}

TEST_F(MainWindowCommandsTest, ClearEmptiesTheList) {
  auto form = StartWithConverter();
  form->AppendRows(Paths({"a.mid", "b.mid", "a.mid"}));
  Find<QListWidget>(*form, "ListBox1")->setCurrentRow(1);
  Find(*form, "MMListClear")->trigger();
  EXPECT_EQ(Find<QListWidget>(*form, "ListBox1")->count(), 0);
  EXPECT_EQ(form->SelectedIndex(), -1);
  // A list left with updates disabled would be correct in its data but would no longer repaint, so
  // the clear must end with them enabled.
  EXPECT_TRUE(Find<QListWidget>(*form, "ListBox1")->updatesEnabled());
}

TEST_F(MainWindowCommandsTest, AddDialogTakesAnyFileAndRemembersTheFirstFilesFolder) {
  auto form = StartWithConverter();
  // The answers are used up one per request: two files, a cancel, one file. The first file lies in
  // docs and the second in music, which tells apart the folder of the first file from that of the
  // last. The .txt file shows that the dialog's filter does not restrict what enters the list, and
  // the repeated a.mid that duplicates stay.
  files.answers = {std::vector<std::string>{temp / "docs/notes.txt", temp / "music/a.mid"},
                   std::nullopt, std::vector<std::string>{temp / "music/a.mid"}};
  Find(*form, "MMItemAdd")->trigger();
  Find(*form, "MMItemAdd")->trigger();  // cancelled
  Find(*form, "MMItemAdd")->trigger();
  EXPECT_EQ(form->Rows(), (std::vector<std::string>{temp / "docs/notes.txt", temp / "music/a.mid",
                                                    temp / "music/a.mid"}));
  ASSERT_EQ(files.requests.size(), 3u);
  const FileChooserRequest& first = files.requests[0];
  EXPECT_EQ(first.title, "アイテムを追加");
  EXPECT_EQ(first.qtFilter, "MIDIファイル (*.mid *.rmi *.midi)");
  EXPECT_EQ(first.defaultSuffix, "mid");
  EXPECT_TRUE(first.multiSelect);
  EXPECT_EQ(first.initialFile, "");
  // A request records the folder before its answer is known, so request 1 shows the effect of the
  // first choice and request 2 the state after the cancel.
  EXPECT_EQ(files.requests[1].initialFolder, temp / "docs/");
  EXPECT_EQ(files.requests[2].initialFolder, temp / "docs/");  // a cancel keeps it
  EXPECT_EQ(files.requests[2].initialFile, "");
}

TEST_F(MainWindowCommandsTest, DropsTakeLocalMidiFilesInOrder) {
  auto form = StartWithConverter();
  // The path has 7 + 300 + 4 = 311 characters and must come through uncut.
  const std::string longPath = "/music/" + std::string(300, 'x') + ".mid";
  // Five of the eight URLs become rows. notes.txt fails on its extension, the https URL is no
  // file, and the file URL with a host name is not local here. The extension test ignores case
  // (a.MID), folder.midi passes by its name alone, and the second a.MID is kept as a duplicate.
  DropOnWindow(*form, {QUrl::fromLocalFile(QStringLiteral("/music/a.MID")),
                       QUrl::fromLocalFile(QStringLiteral("/music/notes.txt")),
                       QUrl(QStringLiteral("https://example.com/b.mid")),
                       QUrl(QStringLiteral("file://otherhost/share/c.mid")),
                       QUrl::fromLocalFile(QString::fromUtf8("/music/曲 1.rmi")),
                       QUrl::fromLocalFile(QStringLiteral("/music/folder.midi")),
                       QUrl::fromLocalFile(QString::fromStdString(longPath)),
                       QUrl::fromLocalFile(QStringLiteral("/music/a.MID"))});
  EXPECT_EQ(form->Rows(),
            (std::vector<std::string>{"/music/a.MID", "/music/曲 1.rmi", "/music/folder.midi",
                                      longPath, "/music/a.MID"}));
  EXPECT_EQ(form->SelectedIndex(), -1);
}

TEST_F(MainWindowCommandsTest, DoubleClickOpensTheSelectedFile) {
  auto form = StartWithConverter();
  form->AppendRows(Paths({"a.mid", "b.mid"}));
  auto* list = Find<QListWidget>(*form, "ListBox1");
  // Emitting the signal directly skips the selection that a real click would make first. Nothing
  // opens although the signal carries an item, so the selected row decides, not the item passed.
  Q_EMIT list->itemDoubleClicked(list->item(0));  // while no row is selected
  EXPECT_TRUE(launcher.openedDocuments.empty());
  list->setCurrentRow(1);
  Q_EMIT list->itemDoubleClicked(list->item(1));
  EXPECT_EQ(launcher.openedDocuments, Paths({"b.mid"}));
  EXPECT_TRUE(launcher.launches.empty());
}

// ---------------------------------------------------------------------------
// Runs

TEST_F(MainWindowCommandsTest, ListRunLaunchesWithTheSwitchInTheOutputFolder) {
  const std::string out = temp / "out/";
  std::filesystem::create_directories(out);
  // AutoClose is on by default, so it has to be switched off for the window to stay open after a
  // successful run.
  auto form = StartWithConverter({"OutputFolder=" + out, "AutoClose=0"});
  form->AppendRows({"/m/a b/x.mid", "/m/y.rmi", "/m/y.rmi"});
  Find(*form, "MMCnvx1")->trigger();
  Find<QPushButton>(*form, "Button1")->click();
  ASSERT_EQ(launcher.launches.size(), 1u);
  // Scale 1 gives the switch /x1. Each row is quoted, which keeps "/m/a b/x.mid" one argument
  // despite its space, and the duplicate row is passed twice in list order.
  EXPECT_EQ(launcher.launches[0],
            (LaunchRequest{converter, "/x1 \"/m/a b/x.mid\" \"/m/y.rmi\" \"/m/y.rmi\"", out}));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(form->isVisible());  // AutoClose off
  EXPECT_EQ(Find<QListWidget>(*form, "ListBox1")->count(), 3);
}

TEST_F(MainWindowCommandsTest, EnterRunsTheListWhereverTheFocusIs) {
  auto form = StartWithConverter({"AutoClose=0"});
  form->AppendRows(Paths({"a.mid"}));
  Find<QListWidget>(*form, "ListBox1")->setFocus();
  // The list has the focus and receives the key, yet the run starts just once, as if the button
  // had been pressed.
  QTest::keyClick(Find<QListWidget>(*form, "ListBox1"), Qt::Key_Return);
  EXPECT_EQ(launcher.launches.size(), 1u);
}

TEST_F(MainWindowCommandsTest, ListRunWithAutoCloseClosesAndSaves) {
  auto form = StartWithConverter();  // AutoClose on by default
  form->AppendRows(Paths({"a.mid"}));
  Find<QPushButton>(*form, "Button1")->click();
  EXPECT_EQ(launcher.launches.size(), 1u);
  EXPECT_FALSE(form->isVisible());
  // The settings file written for the start held nothing but [Setting], so finding a [Software]
  // section proves that the close rewrote it.
  EXPECT_NE(ReadFile(settingsPath).find("[Software]\r\nVersion=503\r\n"), std::string::npos);
}

TEST_F(MainWindowCommandsTest, ListRunFailuresReportAndKeepTheWindowOpen) {
  // The first case fulfils two error conditions but expects one message: the converter is checked
  // before the list, and the first failure ends the run.
  const struct {
    const char* name;
    bool converterExists;
    int rows;
    bool launchAccepted;
    std::vector<std::string> messages;
  } cases[] = {
      {"missing converter and empty list", false, 0, true, {std::string(kConverterMissing)}},
      {"missing converter", false, 1, true, {std::string(kConverterMissing)}},
      {"empty list", true, 0, true, {std::string(kListEmpty)}},
      {"refused launch", true, 1, false, {std::string(kListLaunchFailed)}},
  };
  for (const auto& c : cases) {
    // Each case gets a new window, but the boxes and the launcher are the fixture's and still hold
    // the records of the case before.
    boxes.shown.clear();
    launcher.launches.clear();
    launcher.accept = c.launchAccepted;
    auto form = StartWithConverter();  // AutoClose on
    if (!c.converterExists) {
      // The path is redirected after the start, so the start itself still finds a valid converter.
      // The run reads OpenDialog2's FileName at the time of the click.
      Find<TOpenDialog>(*form, "OpenDialog2")->FileName = temp / "bin/missing";
    }
    // Parentheses select the constructor taking a count and a value, giving c.rows copies of one
    // path; a count of 0 gives no rows.
    form->AppendRows(std::vector<std::string>(static_cast<std::size_t>(c.rows), "/m/a.mid"));
    Find<QPushButton>(*form, "Button1")->click();
    EXPECT_EQ(Texts(boxes.shown), c.messages) << c.name;
    for (const auto& box : boxes.shown) {
      EXPECT_EQ(box.caption, kErrorCaption) << c.name;
      EXPECT_EQ(box.buttons, MessageButtons::Ok) << c.name;
    }
    // AutoClose is on here, so this shows that a list run closes the window after an accepted
    // launch but not after a failure. The rows stay too, ready for another try.
    EXPECT_TRUE(form->isVisible()) << c.name;
    EXPECT_EQ(Find<QListWidget>(*form, "ListBox1")->count(), c.rows) << c.name;
  }
}

TEST_F(MainWindowCommandsTest, CancelledOverwriteQuestionLaunchesNothing) {
  const std::string out = temp / "out/";
  // Converting a.mid into the output folder would produce a.mus. The file already being there is
  // what brings up the question.
  temp.Write("out/a.mus");
  auto form = StartWithConverter({"OutputFolder=" + out});
  form->AppendRows({temp / "music/a.mid"});
  boxes.answers = {MessageAnswer::Cancel};
  Find<QPushButton>(*form, "Button1")->click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, kConfirmCaption);
  EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::OkCancel);
  EXPECT_TRUE(launcher.launches.empty());
  // AutoClose is on by default, yet a cancelled run counts as not run, so the window stays.
  EXPECT_TRUE(form->isVisible());
}

TEST_F(MainWindowCommandsTest, FolderRunLaunchesOnThePatternInTheChosenFolder) {
  auto form = StartWithConverter({"AutoClose=0", "Scale=2"});
  // First a cancel, then a folder without a trailing delimiter, which the launch must add.
  folders.answers = {std::nullopt, temp.Path() + "midi"};
  Find(*form, "MMFolderCnv")->trigger();  // cancelled
  EXPECT_TRUE(launcher.launches.empty());
  Find(*form, "MMFolderCnv")->trigger();
  ASSERT_EQ(launcher.launches.size(), 1u);
  // Scale=2 gives /x2. The pattern is passed unquoted instead of a list of files, and the launch's
  // folder is the chosen one, "midi/", not the output folder.
  EXPECT_EQ(launcher.launches[0], (LaunchRequest{converter, "/x2 *.mid", temp / "midi/"}));
  ASSERT_EQ(folders.requests.size(), 2u);
  EXPECT_EQ(folders.requests[0].title,
            "指定フォルダ内のMIDIファイルをそのフォルダに一括変換します。");
  EXPECT_EQ(folders.requests[0].root, "");
  EXPECT_EQ(folders.requests[1].root, "");  // never the last folder run's folder
  EXPECT_TRUE(form->isVisible());
}

// Unlike a refused list run, a refused folder run shows no message and does not hold back
// AutoClose. Code shared between the two runs must keep this difference.
TEST_F(MainWindowCommandsTest, RefusedFolderRunStillClosesWithAutoClose) {
  auto form = StartWithConverter();
  launcher.accept = false;
  folders.answers = {temp.Path() + "midi"};
  Find(*form, "MMFolderCnv")->trigger();
  EXPECT_EQ(launcher.launches.size(), 1u);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(std::filesystem::exists(settingsPath));
}

TEST_F(MainWindowCommandsTest, PlainRunPassesNothingAndKeepsTheWindowOpen) {
  auto form = StartWithConverter();  // AutoClose on
  Find(*form, "MMExecute")->trigger();
  ASSERT_EQ(launcher.launches.size(), 1u);
  // Both optional fields are empty optionals, not empty strings: neither a switch nor a folder is
  // handed over, whatever the scale and output folder are set to.
  EXPECT_EQ(launcher.launches[0], (LaunchRequest{converter, std::nullopt, std::nullopt}));
  EXPECT_TRUE(form->isVisible());
  // An empty path is reported with the same message as a path where no converter exists.
  Find<TOpenDialog>(*form, "OpenDialog2")->FileName.clear();
  Find(*form, "MMExecute")->trigger();
  EXPECT_EQ(Texts(boxes.shown), (std::vector<std::string>{std::string(kConverterMissing)}));
}

// ---------------------------------------------------------------------------
// Output folder, converter path and the label

TEST_F(MainWindowCommandsTest, OutputFolderGetsOneTrailingDelimiterAndCancelKeepsIt) {
  auto form = StartWithConverter({"OutputFolder=/old/"});
  // Each step starts from the folder the previous one left. "/new/music" gains a delimiter, while
  // "/" and "/x/y/" already end in one and must not get a second. The two cancels keep "/old/" and
  // "/" respectively.
  const struct {
    std::optional<std::string> answer;
    std::string folder;
  } steps[] = {{std::nullopt, "/old/"},
               {"/new/music", "/new/music/"},
               {"/", "/"},
               {std::nullopt, "/"},
               {"/x/y/", "/x/y/"}};
  for (const auto& step : steps) {
    folders.answers = {step.answer};
    Find(*form, "MMOutputFolder")->trigger();
    EXPECT_EQ(Find<TFolderDlg>(*form, "FolderDlg2")->FolderName, step.folder);
    // The label equals the stored folder here because these paths are short enough to fit; a
    // longer one would be shortened for display.
    EXPECT_EQ(Find<QLabel>(*form, "Label1")->text().toStdString(), step.folder);
  }
  EXPECT_EQ(folders.requests[0].title, "musファイルを出力するフォルダを指定してください。");
  EXPECT_EQ(folders.requests[0].root, "");
}

TEST_F(MainWindowCommandsTest, DoubleClickOnThePanelOrLabelChoosesTheOutputFolder) {
  auto form = StartWithConverter();
  folders.answers = {"/a", "/b"};
  QTest::mouseDClick(Find<QLabel>(*form, "Label1"), Qt::LeftButton);
  EXPECT_EQ(Find<TFolderDlg>(*form, "FolderDlg2")->FolderName, "/a/");
  // Without a position, QTest clicks the middle of the widget. This point is measured from the
  // panel's right edge, so it follows the width of the panel.
  QTest::mouseDClick(Find<QWidget>(*form, "Panel1"), Qt::LeftButton, {},
                     QPoint(Find<QWidget>(*form, "Panel1")->width() - 90, 5));
  EXPECT_EQ(Find<TFolderDlg>(*form, "FolderDlg2")->FolderName, "/b/");
}

TEST_F(MainWindowCommandsTest, ConverterPathDialogKeepsThePathOnCancel) {
  auto form = StartWithConverter();
  files.answers = {std::nullopt, std::vector<std::string>{temp / "other/notarex"}};
  Find(*form, "MMnotarexPath")->trigger();
  EXPECT_EQ(Find<TOpenDialog>(*form, "OpenDialog2")->FileName, converter);
  Find(*form, "MMnotarexPath")->trigger();
  // Nothing was created at this path, so the dialog's answer is taken over without a check that
  // the file exists; such a check comes when a run starts.
  EXPECT_EQ(Find<TOpenDialog>(*form, "OpenDialog2")->FileName, temp / "other/notarex");
  EXPECT_EQ(files.requests[0].qtFilter, "notarex (notarex notarex.exe)");
}

TEST_F(MainWindowCommandsTest, LabelShortensStepByStepAsTheWindowNarrows) {
  auto form = StartWithConverter({"OutputFolder=/Music/MIDI/Songs/"});
  // The order is from longest to shortest: folders give way to "..." from the left, then the root
  // goes, and in the end nothing is shown. The loop uses the index in this list as the degree of
  // shortening.
  const std::vector<std::string> forms = {
      "/Music/MIDI/Songs/", "/.../MIDI/Songs/", "/.../Songs/", "/.../", ".../", ""};
  const QFontMetrics metrics(form->font());
  const int full = metrics.horizontalAdvance(QStringLiteral("/Music/MIDI/Songs/"));
  std::vector<bool> seen(forms.size(), false);
  std::size_t last = 0;
  // Narrowing by one pixel at a time gives even a form that fits just a small range of widths its
  // turn. The start is 10 pixels wider than the full path needs, so the unshortened form is seen
  // too.
  for (int labelWidth = full + 10; labelWidth >= 0; --labelWidth) {
    // The label is 84 pixels narrower than the window, a layout rule the loop also checks below. A
    // change to the margins or to the button's width has to be matched here.
    form->resize(labelWidth + 84, form->height());
    const std::string shown = Find<QLabel>(*form, "Label1")->text().toStdString();
    const auto at = std::find(forms.begin(), forms.end(), shown);
    ASSERT_NE(at, forms.end()) << shown;
    const auto index = static_cast<std::size_t>(at - forms.begin());
    EXPECT_GE(index, last) << "shorter forms only as the window narrows";
    EXPECT_LE(metrics.horizontalAdvance(Find<QLabel>(*form, "Label1")->text()),
              Find<QLabel>(*form, "Label1")->width());
    EXPECT_EQ(Find<QLabel>(*form, "Label1")->width(), labelWidth);
    seen[index] = true;
    last = index;
  }
  // No form may be skipped: each of the six has to appear at some width.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(forms.size()));
  form->resize(full + 200, form->height());  // wider again: the whole path is back
  // The full path can return only if it is kept apart from the label's text, since shortening the
  // shown text would lose folders for good.
  EXPECT_EQ(Find<QLabel>(*form, "Label1")->text().toStdString(), forms[0]);
  // The button follows the right edge: it starts 77 pixels from it and is 75 wide, which leaves a
  // gap of 2.
  EXPECT_EQ(Find<QPushButton>(*form, "Button1")->geometry(), QRect(form->width() - 77, 2, 75, 20));
}

// ---------------------------------------------------------------------------
// Help and close

TEST_F(MainWindowCommandsTest, HelpOpensTheHelpFileOrTheGuideBesideTheProgram) {
  auto form = StartWithConverter();
  Find(*form, "MMContents")->trigger();
  // The same window opens the other document once this file exists, so the choice is made at each
  // command and not at the start. The .hlp file takes precedence over the .html guide.
  temp.Write("bin/notarex-runner.hlp", "help");
  Find(*form, "MMContents")->trigger();
  EXPECT_EQ(launcher.openedDocuments, (std::vector<std::string>{temp / "bin/notarex-runner.html",
                                                                temp / "bin/notarex-runner.hlp"}));
}

TEST_F(MainWindowCommandsTest, FirstCloseWritesTheSettingsFile) {
  // No settings file: the converter is chosen in the dialog at start.
  files.answers = {std::vector<std::string>{converter}};
  auto form = Start();
  Find(*form, "MMExit")->trigger();
  EXPECT_FALSE(form->isVisible());
  // Comparing the whole text pins the order of sections and keys, the CR LF line ends and the
  // defaults. The output folder defaults to the program's own folder, with its trailing delimiter.
  EXPECT_EQ(ReadFile(settingsPath),
            "[Software]\r\nVersion=503\r\n\r\n"
            "[Window]\r\nTop=100\r\nLeft=100\r\nHeight=246\r\nWidth=299\r\n\r\n"
            "[Setting]\r\nOutputFolder=" +
                temp / "bin/" + "\r\nnotarexPath=" + converter +
                "\r\nStayOnTop=0\r\nAutoClose=1\r\nIconCnv=1\r\nScale=0\r\n\r\n");
}

TEST_F(MainWindowCommandsTest, ClosingWritesTheCurrentOptionsAndBounds) {
  // Foo is a key the window has no option for; it must survive the rewriting of the file.
  auto form = StartWithConverter({"Foo=1"});
  Find(*form, "MMCnvx2")->trigger();
  Find(*form, "MMIconCnv")->trigger();
  form->move(40, 30);
  form->resize(400, 300);
  // Taken before the close, as the expected values are the outer bounds including the frame. With
  // a visible frame they are larger than the 400 by 300 given to resize, which sets the client
  // area.
  const QRect outer = form->frameGeometry();
  form->close();
  const std::string text = ReadFile(settingsPath);
  EXPECT_NE(text.find("Foo=1\r\n"), std::string::npos);
  EXPECT_NE(
      text.find("Top=" + std::to_string(outer.top()) + "\r\nLeft=" + std::to_string(outer.left()) +
                "\r\nHeight=" + std::to_string(outer.height()) +
                "\r\nWidth=" + std::to_string(outer.width()) + "\r\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("IconCnv=0\r\nScale=2\r\n"), std::string::npos) << text;
}

TEST_F(MainWindowCommandsTest, BoundsSurviveAStartAndCloseUnchanged) {
  WriteSettingsWithConverter();
  // ReadFile runs before Write is entered, because arguments are evaluated before the call, so the
  // old text can be put back into the same file with a [Window] section after it.
  temp.Write(
      "bin/notarex-runner.ini",
      ReadFile(settingsPath) + "[Window]\r\nTop=120\r\nLeft=80\r\nHeight=300\r\nWidth=420\r\n");
  // The second round starts from what the first close wrote. A mix-up of client and outer size
  // would make the window grow or shrink with each round.
  for (int round = 0; round < 2; ++round) {
    auto form = Start();
    form->close();
    const std::string text = ReadFile(settingsPath);
    EXPECT_NE(text.find("Top=120\r\nLeft=80\r\nHeight=300\r\nWidth=420\r\n"), std::string::npos)
        << text;
  }
}

// In the per-user place the folder of the settings file may not exist yet (the first
// start there): the close makes it, then writes the file.
TEST_F(MainWindowCommandsTest, CloseMakesTheFolderOfThePerUserSettingsFile) {
  WriteSettingsWithConverter();
  StartDecision start = DecideStart(programPath, {});
  const std::string perUser = temp / "config/notarex-runner/notarex-runner.ini";
  // The decision has already read the settings from beside the program; changing just the location
  // makes the close save elsewhere, into a folder that does not exist yet.
  start.settings.location.settingsPath = perUser;
  start.settings.location.perUser = true;
  {
    TForm1 form(TForm1Startup{programPath, {}, start.settings}, Services());
    form.close();
  }
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(errorBoxes.empty()) << errorBoxes.front();
  const std::string text = ReadFile(perUser);
  EXPECT_NE(text.find("notarexPath=" + converter + "\r\n"), std::string::npos) << text;
}

TEST_F(MainWindowCommandsTest, FailedSaveIsReportedAndTheCloseGoesOn) {
  std::filesystem::create_directories(settingsPath);  // a folder bears the file's name
  // A folder cannot be read as a settings file either, so the start gets no converter path from it
  // and asks for one; this answer has to be ready before Start.
  files.answers = {std::vector<std::string>{converter}};
  auto form = Start();
  form->close();
  EXPECT_FALSE(form->isVisible());
  ASSERT_EQ(errorBoxes.size(), 1u);
  EXPECT_EQ(errorBoxes[0], "ファイル " + settingsPath + " を作成できません");
}

}  // namespace
}  // namespace notarex::testing
