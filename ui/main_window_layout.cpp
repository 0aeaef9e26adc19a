/*
 * Builds the main window's widgets, menu and dialogs and returns pointers to them in one struct.
 * The window's font is set first, because the client area copies it to a label. Qt parents own
 * what is created, so the struct owns nothing and its pointers are good only while the window
 * lives. Object names are set throughout, as components are looked up by them. Apart from the
 * Enter keys, no behaviour is connected here; TForm1 does that with the returned pointers.
 */
#include "ui/main_window_layout.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <string>
#include <string_view>

#include "core/launch/application_title.h"
#include "core/launch/converter_launch.h"
#include "core/settings/settings_location.h"
#include "platform/look/window_font.h"
#include "ui/folder_dlg.h"
#include "ui/open_dialog.h"

namespace notarex {

namespace {

// The layout, in pixels at 96 dots per inch.
constexpr int kDesignLeft = 300;
constexpr int kDesignTop = 146;
constexpr int kDesignOuterWidth = 299;
constexpr int kDesignOuterHeight = 246;
constexpr int kPanelHeight = 22;

// Each dialog has its filter in two forms: the Filter text, with a bar between caption and
// pattern, and this Qt form, with patterns in brackets parted by spaces. A change to one usually
// needs the same change in the other.
constexpr char kMidiQtFilter[] = "MIDIファイル (*.mid *.rmi *.midi)";
constexpr char kConverterFilter[] = "notarex|notarex.exe";
// Also matches a converter without an extension, which the pattern in kConverterFilter does not.
constexpr char kConverterQtFilter[] = "notarex (notarex notarex.exe)";

// Decodes by explicit length, so the view need not end in a null. The captions in this code must
// therefore be compiled as UTF-8.
QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The menu owns the new action. In a caption, & marks the access key, so "終了(&X)" answers to X.
QAction* NewItem(QMenu* menu, const char* name, const char* caption) {
  QAction* item = menu->addAction(Text(caption));
  item->setObjectName(QString::fromLatin1(name));
  return item;
}

// Qt inverts a checkable item's mark before it emits triggered, so a handler already sees the new
// state.
QAction* NewCheckItem(QMenu* menu, const char* name, const char* caption) {
  QAction* item = NewItem(menu, name, caption);
  item->setCheckable(true);
  return item;
}

QAction* NewSeparator(QMenu* menu, const char* name) {
  QAction* separator = menu->addSeparator();
  separator->setObjectName(QString::fromLatin1(name));
  return separator;
}

QMenu* NewMenu(QMenuBar* bar, const char* name, const char* caption) {
  QMenu* menu = bar->addMenu(Text(caption));
  menu->setObjectName(QString::fromLatin1(name));
  return menu;
}

void BuildMenu(QMainWindow& window, TForm1Components& ui) {
  ui.MainMenu1 = window.menuBar();
  ui.MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

  ui.File1 = NewMenu(ui.MainMenu1, "File1", "ファイル(&F)");
  ui.MMItemAdd = NewItem(ui.File1, "MMItemAdd", "アイテムを追加(&A)...");
  ui.MMItemDelete = NewItem(ui.File1, "MMItemDelete", "アイテムを削除(&D)");
  // With the window context, Delete works wherever the focus is in the window, not just in the
  // list. Without a selected row its handler does nothing.
  ui.MMItemDelete->setShortcut(QKeySequence(Qt::Key_Delete));
  ui.MMItemDelete->setShortcutContext(Qt::WindowShortcut);
  ui.MMListClear = NewItem(ui.File1, "MMListClear", "リストをクリア(&C)");
  ui.Bar01 = NewSeparator(ui.File1, "Bar01");
  ui.MMFolderCnv = NewItem(ui.File1, "MMFolderCnv", "フォルダで実行(&F)...");
  ui.Bar02 = NewSeparator(ui.File1, "Bar02");
  ui.MMExit = NewItem(ui.File1, "MMExit", "終了(&X)");

  ui.Setting1 = NewMenu(ui.MainMenu1, "Setting1", "設定(&S)");
  ui.MMScale = ui.Setting1->addMenu(Text("変換後の音名(&S)"));
  ui.MMScale->setObjectName(QStringLiteral("MMScale"));
  // A submenu is both a QMenu and the QAction that opens it. Both carry the name, so a lookup by
  // either type finds it.
  ui.MMScale->menuAction()->setObjectName(QStringLiteral("MMScale"));
  // Keeps at most one note name marked, and a click cannot clear the marked one. The group starts
  // without a mark, so the first item is marked after the loop.
  auto* scaleGroup = new QActionGroup(&window);
  scaleGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  // kNoteNameItems and kNoteNameFields run in parallel: position 1 creates the second item and
  // stores it in the struct member that the second field pointer names. The position is also the
  // note-name index of a run, so reordering one table alone would put actions in the wrong
  // members.
  for (std::size_t position = 0; position < kNoteNameItems.size(); ++position) {
    QAction* item =
        NewCheckItem(ui.MMScale, kNoteNameItems[position].name, kNoteNameItems[position].caption);
    scaleGroup->addAction(item);
    ui.*kNoteNameFields[position] = item;
  }
  (ui.*kNoteNameFields[0])->setChecked(true);
  ui.Bar03 = NewSeparator(ui.Setting1, "Bar03");
  ui.MMStayOnTop = NewCheckItem(ui.Setting1, "MMStayOnTop", "常に手前に表示(&T)");
  ui.MMCnvClose = NewCheckItem(ui.Setting1, "MMCnvClose", "notarex実行後終了(&E)");
  // The doubled && shows as a single &, so the caption reads D&D, and N is the access key.
  ui.MMIconCnv = NewCheckItem(ui.Setting1, "MMIconCnv", "アイコンにD&&Dで実行(&N)");
  // A starting mark only; FormCreate later calls ShowOptions with the stored settings.
  ui.MMIconCnv->setChecked(true);
  ui.Bar04 = NewSeparator(ui.Setting1, "Bar04");
  ui.MMOutputFolder = NewItem(ui.Setting1, "MMOutputFolder", "出力フォルダの変更(&O)...");
  ui.MMnotarexPath = NewItem(ui.Setting1, "MMnotarexPath", "notarexのパス(&M)...");
  ui.N1 = NewSeparator(ui.Setting1, "N1");
  ui.MMExecute = NewItem(ui.Setting1, "MMExecute", "notarexを通常実行(&C)");

  ui.Help1 = NewMenu(ui.MainMenu1, "Help1", "ヘルプ(&H)");
  ui.MMContents = NewItem(ui.Help1, "MMContents", "目次(&C)");
  ui.MMAbout = NewItem(ui.Help1, "MMAbout", "バージョン情報(&A)...");
}

// Stacks the list above a strip of fixed height. The list has the stretch, so it takes the rest:
// of 200 pixels below the menu, 178 go to the list and 22 to the strip.
void BuildClientArea(QMainWindow& window, TForm1Components& ui) {
  auto* client = new QWidget(&window);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  ui.ListBox1 = new QListWidget(client);
  ui.ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ui.ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  // Lets the view measure one row and use its size for the others, which keeps long lists quick.
  // It holds only while rows are of equal height.
  ui.ListBox1->setUniformItemSizes(true);
  ui.ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Names for a screen reader (the visible texts are the window's own).
  ui.ListBox1->setAccessibleName(Text("変換するファイル"));
  ui.ListBox1->setAccessibleDescription(
      Text("変換する MIDI "
           "ファイルの一覧。ファイルはウィンドウへのドロップか、ファイルメニューで追加します"));
  layout->addWidget(ui.ListBox1, 1);

  // Panel1 gets no layout of its own; TForm1::FormResize hands its label and button to
  // ShowOutputFolder with the window's width.
  ui.Panel1 = new QWidget(client);
  ui.Panel1->setObjectName(QStringLiteral("Panel1"));
  ui.Panel1->setFixedHeight(kPanelHeight);
  layout->addWidget(ui.Panel1);

  ui.Button1 = new QPushButton(Text("実行(&C)"), ui.Panel1);
  ui.Button1->setObjectName(QStringLiteral("Button1"));
  ui.Button1->setAutoDefault(false);
  ui.Button1->setAccessibleName(Text("実行"));
  ui.Button1->setAccessibleDescription(Text("一覧のファイルを出力フォルダへ変換します"));

  ui.Label1 = new QLabel(ui.Panel1);
  ui.Label1->setObjectName(QStringLiteral("Label1"));
  ui.Label1->setFont(window.font());
  // A folder name may look like markup: with Qt's automatic detection, "<b>x</b>" would show as a
  // bold x instead of as typed.
  ui.Label1->setTextFormat(Qt::PlainText);
  // Its name carries the whole output folder (ShowOutputFolder), which the label may
  // show shortened.
  ui.Label1->setAccessibleDescription(Text("変換したファイルを書き込むフォルダ"));
  ui.Label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // The window takes ownership of the client widget and, through it, of the list and the strip.
  window.setCentralWidget(client);

  // The run button is the window's default button: Enter runs the list wherever the
  // focus is in the window.
  QPushButton* runButton = ui.Button1;
  // Qt tells the main Return key from the keypad's Enter, so each needs its own shortcut.
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* enter = new QShortcut(QKeySequence(key), &window);
    // The lambda copies the button's pointer, because ui refers to a local of the caller that is
    // gone by the time a key is pressed. The button is also the connection's context, so the
    // connection ends with it. click() does nothing while the button is disabled.
    QObject::connect(enter, &QShortcut::activated, runButton, [runButton] { runButton->click(); });
  }
}

void BuildDialogs(QMainWindow& window, TForm1Components& ui, notarex::FileChooser& fileChooser,
                  const std::shared_ptr<FolderBrowser>& folderBrowser) {
  ui.OpenDialog1 = new TOpenDialog(&window, fileChooser);
  ui.OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
  ui.OpenDialog1->Title = "アイテムを追加";
  // TForm1 builds its test for dropped files from this same text, so a change here also changes
  // which drops are accepted.
  ui.OpenDialog1->Filter = std::string(notarex::kMidiFilter);
  ui.OpenDialog1->QtFilter = kMidiQtFilter;
  ui.OpenDialog1->DefaultExt = "mid";
  // Several files may be chosen at once, so MMItemAddClick reads Files rather than FileName.
  ui.OpenDialog1->MultiSelect = true;

  // Its FileName is the converter's path for the whole program, not just the last answer of a
  // dialog.
  ui.OpenDialog2 = new TOpenDialog(&window, fileChooser);
  ui.OpenDialog2->setObjectName(QStringLiteral("OpenDialog2"));
  ui.OpenDialog2->Title = "notarexのパス";
  ui.OpenDialog2->Filter = kConverterFilter;
  ui.OpenDialog2->QtFilter = kConverterQtFilter;
  ui.OpenDialog2->DefaultExt = std::string(kConverterDefaultExt);

  // FolderDlg1 asks for the folder of a single folder run, while FolderDlg2 holds the output
  // folder that the label shows and list runs use. They stay separate so that a folder run does
  // not change the output folder.
  ui.FolderDlg1 = new TFolderDlg(&window, folderBrowser);
  ui.FolderDlg1->setObjectName(QStringLiteral("FolderDlg1"));
  ui.FolderDlg1->Title = "指定フォルダ内のMIDIファイルをそのフォルダに一括変換します。";
  ui.FolderDlg2 = new TFolderDlg(&window, folderBrowser);
  ui.FolderDlg2->setObjectName(QStringLiteral("FolderDlg2"));
  ui.FolderDlg2->Title = "musファイルを出力するフォルダを指定してください。";
}

}  // namespace

TForm1Components BuildTForm1Layout(QMainWindow& window, notarex::FileChooser& fileChooser,
                                   const std::shared_ptr<FolderBrowser>& folderBrowser) {
  window.setObjectName(QStringLiteral("Form1"));
  window.setWindowTitle(Text(notarex::kApplicationTitle));
  window.setFont(WindowFont());
  // The icon is set when the window is first shown (TForm1::InteractiveStart).

  TForm1Components ui;
  BuildMenu(window, ui);
  BuildClientArea(window, ui);
  BuildDialogs(window, ui, fileChooser, folderBrowser);

  // A first size and place, before any settings are applied. FormCreate measures the window with
  // this size, then sets the bounds that the settings give.
  window.resize(kDesignOuterWidth, kDesignOuterHeight);
  window.move(kDesignLeft, kDesignTop);
  return ui;
}

}  // namespace notarex
