#include "main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QStringList>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <array>

#include "core/application_title.h"
#include "core/batch_run.h"
#include "core/converter_launch.h"
#include "core/file_exists.h"
#include "core/guide_location.h"
#include "core/path_rules.h"
#include "core/path_shortening.h"
#include "core/settings_location_probe.h"
#include "platform/window_font.h"
#include "ui/folder_dlg.h"
#include "ui/main_icon.h"
#include "ui/open_dialog.h"

namespace {

using notarex::kErrorCaption;
using notarex::MessageButtons;

// The layout, in pixels at 96 dots per inch.
constexpr int kDesignOuterWidth = 299;
constexpr int kDesignOuterHeight = 246;
constexpr int kPanelHeight = 22;
constexpr int kLabelLeft = 4;
constexpr int kLabelTop = 6;
constexpr int kLabelHeight = 12;
constexpr int kLabelRightGap = 80;
constexpr int kButtonTop = 2;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 20;
constexpr int kButtonRightGap = 2;

constexpr char kMidiQtFilter[] = "MIDIファイル (*.mid *.rmi *.midi)";
constexpr char kConverterFilter[] = "notarex|notarex.exe";
constexpr char kConverterQtFilter[] = "notarex (notarex notarex.exe)";

QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString PathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string PathBytes(const QString& text) {
  return QFile::encodeName(text).toStdString();
}

// The filter test for a dropped path. Only the extension decides, and it never spans a
// "/", so only the text from the name's last "." is turned into bytes (without a heap
// allocation for the usual short ASCII extension): a drop of many files stays as fast as
// filling the list.
bool AcceptsDroppedPath(const notarex::MidiFileFilter& filter, QStringView path) {
  const QStringView name = path.mid(path.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot < 0) {
    return false;
  }
  const QStringView extension = name.mid(dot);
  std::array<char, 16> ascii{};
  if (extension.size() <= static_cast<qsizetype>(ascii.size())) {
    bool isAscii = true;
    for (qsizetype i = 0; i < extension.size() && isAscii; ++i) {
      const char16_t c = extension[i].unicode();
      isAscii = c < 0x80;
      ascii[static_cast<std::size_t>(i)] = static_cast<char>(c);
    }
    if (isAscii) {
      return filter.Accepts(
          std::string_view(ascii.data(), static_cast<std::size_t>(extension.size())));
    }
  }
  return filter.Accepts(QFile::encodeName(extension.toString()).toStdString());
}

QAction* NewSeparator(QMenu* menu, const char* name) {
  QAction* separator = menu->addSeparator();
  separator->setObjectName(QString::fromLatin1(name));
  return separator;
}

}  // namespace

TForm1::TForm1(const TForm1Startup& startup, const TForm1Services& services, QWidget* parent)
    : QMainWindow(parent), startup_(startup), services_(services) {
  setObjectName(QStringLiteral("Form1"));
  CreateComponents();
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::CreateComponents() {
  setWindowTitle(Text(notarex::kApplicationTitle));
  setFont(WindowFont());
  setWindowIcon(MainIcon());

  CreateMenu();

  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  ListBox1 = new QListWidget(client);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setUniformItemSizes(true);
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ListBox1DblClick(); });
  layout->addWidget(ListBox1, 1);

  Panel1 = new QWidget(client);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(kPanelHeight);
  Panel1->installEventFilter(this);
  layout->addWidget(Panel1);

  Button1 = new QPushButton(Text("実行(&C)"), Panel1);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  Label1 = new QLabel(Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(font());
  Label1->setTextFormat(Qt::PlainText);
  Label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  Label1->installEventFilter(this);
  setCentralWidget(client);

  // The run button is the window's default button: Enter runs the list wherever the
  // focus is in the window.
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* enter = new QShortcut(QKeySequence(key), this);
    connect(enter, &QShortcut::activated, this, [this] { Button1->click(); });
  }

  OpenDialog1 = new TOpenDialog(this, services_.fileChooser);
  OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
  OpenDialog1->Title = "アイテムを追加";
  OpenDialog1->Filter = std::string(notarex::kMidiFilter);
  OpenDialog1->QtFilter = kMidiQtFilter;
  OpenDialog1->DefaultExt = "mid";
  OpenDialog1->MultiSelect = true;

  OpenDialog2 = new TOpenDialog(this, services_.fileChooser);
  OpenDialog2->setObjectName(QStringLiteral("OpenDialog2"));
  OpenDialog2->Title = "notarexのパス";
  OpenDialog2->Filter = kConverterFilter;
  OpenDialog2->QtFilter = kConverterQtFilter;

  FolderDlg1 = new TFolderDlg(this, services_.folderBrowser);
  FolderDlg1->setObjectName(QStringLiteral("FolderDlg1"));
  FolderDlg1->Title = "指定フォルダ内のMIDIファイルをそのフォルダに一括変換します。";
  FolderDlg2 = new TFolderDlg(this, services_.folderBrowser);
  FolderDlg2->setObjectName(QStringLiteral("FolderDlg2"));
  FolderDlg2->Title = "musファイルを出力するフォルダを指定してください。";

  // The window as laid out; FormCreate replaces position and size by the settings.
  resize(kDesignOuterWidth, kDesignOuterHeight);
  move(300, 146);
}

void TForm1::CreateMenu() {
  MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  auto action = [this](QMenu* menu, const char* name, const char* caption, auto handler) {
    QAction* item = menu->addAction(Text(caption));
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, handler);
    return item;
  };
  auto check = [&](QMenu* menu, const char* name, const char* caption, auto handler) {
    QAction* item = action(menu, name, caption, handler);
    item->setCheckable(true);
    return item;
  };

  File1 = MainMenu1->addMenu(Text("ファイル(&F)"));
  File1->setObjectName(QStringLiteral("File1"));
  MMItemAdd = action(File1, "MMItemAdd", "アイテムを追加(&A)...", [this] { MMItemAddClick(); });
  MMItemDelete =
      action(File1, "MMItemDelete", "アイテムを削除(&D)", [this] { MMItemDeleteClick(); });
  MMItemDelete->setShortcut(QKeySequence(Qt::Key_Delete));
  MMItemDelete->setShortcutContext(Qt::WindowShortcut);
  MMListClear = action(File1, "MMListClear", "リストをクリア(&C)", [this] { MMListClearClick(); });
  Bar01 = NewSeparator(File1, "Bar01");
  MMFolderCnv =
      action(File1, "MMFolderCnv", "フォルダで実行(&F)...", [this] { MMFolderCnvClick(); });
  Bar02 = NewSeparator(File1, "Bar02");
  MMExit = action(File1, "MMExit", "終了(&X)", [this] { MMExitClick(); });

  Setting1 = MainMenu1->addMenu(Text("設定(&S)"));
  Setting1->setObjectName(QStringLiteral("Setting1"));
  MMScale = Setting1->addMenu(Text("変換後の音名(&S)"));
  MMScale->setObjectName(QStringLiteral("MMScale"));
  MMScale->menuAction()->setObjectName(QStringLiteral("MMScale"));
  auto* scaleGroup = new QActionGroup(this);
  scaleGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  MMCnvx0 = check(MMScale, "MMCnvx0", "イタリア系(&0)", [this] { MMCnvx0Click(); });
  MMCnvx1 = check(MMScale, "MMCnvx1", "英米系(&1)", [this] { MMCnvx1Click(); });
  MMCnvx2 = check(MMScale, "MMCnvx2", "独系(&2)", [this] { MMCnvx2Click(); });
  for (QAction* item : {MMCnvx0, MMCnvx1, MMCnvx2}) {
    scaleGroup->addAction(item);
  }
  MMCnvx0->setChecked(true);
  Bar03 = NewSeparator(Setting1, "Bar03");
  MMStayOnTop =
      action(Setting1, "MMStayOnTop", "常に手前に表示(&T)", [this] { MMStayOnTopClick(); });
  MMStayOnTop->setCheckable(true);
  // The check items invert their own mark in their handlers.
  MMCnvClose =
      action(Setting1, "MMCnvClose", "notarex実行後終了(&E)", [this] { MMCnvCloseClick(); });
  MMCnvClose->setCheckable(true);
  MMIconCnv =
      action(Setting1, "MMIconCnv", "アイコンにD&&Dで実行(&N)", [this] { MMIconCnvClick(); });
  MMIconCnv->setCheckable(true);
  MMIconCnv->setChecked(true);
  Bar04 = NewSeparator(Setting1, "Bar04");
  MMOutputFolder = action(Setting1, "MMOutputFolder", "出力フォルダの変更(&O)...",
                          [this] { MMOutputFolderClick(); });
  MMnotarexPath =
      action(Setting1, "MMnotarexPath", "notarexのパス(&M)...", [this] { MMnotarexPathClick(); });
  N1 = NewSeparator(Setting1, "N1");
  MMExecute = action(Setting1, "MMExecute", "notarexを通常実行(&C)", [this] { MMExecuteClick(); });

  Help1 = MainMenu1->addMenu(Text("ヘルプ(&H)"));
  Help1->setObjectName(QStringLiteral("Help1"));
  MMContents = action(Help1, "MMContents", "目次(&C)", [this] { MMContentsClick(); });
  MMAbout = action(Help1, "MMAbout", "バージョン情報(&A)...", [this] { MMAboutClick(); });
}

// ---------------------------------------------------------------------------
// Start and stop

std::string TForm1::SettingsPath() const {
  return notarex::LocateSettings(startup_.programPath).settingsPath;
}

void TForm1::FormCreate() {
  const notarex::SettingsLocation location = notarex::LocateSettings(startup_.programPath);
  const QRect outer = OuterBounds();
  notarex::Settings settings;
  try {
    settings = notarex::LoadSettings(location.settingsPath, outer.height(), outer.width(),
                                     location.defaultOutputFolder);
  } catch (const notarex::SettingsFileError& error) {
    // The file cannot be read: say so, then go on with all defaults.
    services_.showErrorBox(error.what());
    settings = notarex::Settings{};
    settings.height = outer.height();
    settings.width = outer.width();
    settings.outputFolder = location.defaultOutputFolder;
  }
  // Settings of the user's own (not beside the program) take the converter installed
  // beside the program when they name none.
  if (settings.notarexPath.empty()) {
    settings.notarexPath = location.defaultConverterPath;
  }
  ApplySettings(settings);

  batchRun_ = MMIconCnv->isChecked() && !startup_.arguments.empty();
  if (batchRun_) {
    BatchRun();
  } else {
    InteractiveStart();
  }
}

void TForm1::ApplySettings(const notarex::Settings& settings) {
  SetOuterBounds(settings.left, settings.top, settings.width, settings.height);
  FolderDlg2->FolderName = settings.outputFolder;
  OpenDialog2->FileName = settings.notarexPath;
  MMStayOnTop->setChecked(settings.stayOnTop);
  MMCnvClose->setChecked(settings.autoClose);
  MMIconCnv->setChecked(settings.iconCnv);
  const QList<QAction*> scaleItems = MMScale->actions();
  const int scale =
      (settings.scale >= 0 && settings.scale < scaleItems.size()) ? settings.scale : 0;
  scaleItems[scale]->setChecked(true);
}

void TForm1::BatchRun() {
  const std::vector<std::string> rows =
      notarex::RunBatch(startup_.arguments, OpenDialog2->FileName, CheckedScale(), services_.boxes,
                        services_.launcher);
  AppendRows(rows);
  services_.requestQuit();
}

void TForm1::InteractiveStart() {
  setAcceptDrops(true);
  helpFile_ = notarex::ChangeFileExt(startup_.programPath, ".hlp");
  QApplication::setWindowIcon(windowIcon());
  FormResize();
  show();
  if (!notarex::FileExists(OpenDialog2->FileName)) {
    MMnotarexPathClick();
  }
  if (MMStayOnTop->isChecked()) {
    SetStayOnTop(true);
  }
  AppendRows(notarex::AcceptedArguments(startup_.arguments));
}

notarex::Settings TForm1::CurrentSettings() const {
  notarex::Settings settings;
  const QRect outer = OuterBounds();
  settings.top = outer.top();
  settings.left = outer.left();
  settings.height = outer.height();
  settings.width = outer.width();
  settings.outputFolder = FolderDlg2->FolderName;
  settings.notarexPath = OpenDialog2->FileName;
  settings.stayOnTop = MMStayOnTop->isChecked();
  settings.autoClose = MMCnvClose->isChecked();
  settings.iconCnv = MMIconCnv->isChecked();
  settings.scale = CheckedScale();
  return settings;
}

void TForm1::FormCloseQuery() {
  // A failed save leaves the old file as it was; the close goes on, so the window never
  // traps the user.
  const std::string path = SettingsPath();
  notarex::CreateSettingsFolder(path);
  const notarex::SettingsSaveResult saved = notarex::SaveSettings(path, CurrentSettings());
  if (!saved.message.empty()) {
    services_.showErrorBox(saved.message);
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  FormCloseQuery();
  event->accept();
}

// ---------------------------------------------------------------------------
// Window bounds: Top, Left, Height and Width are the outer frame.

QRect TForm1::OuterBounds() const {
  if (pendingOuterSize_) {
    return QRect(frameGeometry().topLeft(), *pendingOuterSize_);
  }
  return frameGeometry();
}

void TForm1::SetOuterBounds(int left, int top, int width, int height) {
  move(left, top);
  const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  appliedMargins_ = margins;
  resize(width - margins.left() - margins.right(), height - margins.top() - margins.bottom());
  // Until a window manager has put its frame around the window, remember the outer
  // size that was asked for, so that it is kept once the frame is known.
  pendingOuterSize_ = QSize(width, height);
  if (size() != QSize(width, height) -
                    QSize(margins.left() + margins.right(), margins.top() + margins.bottom())) {
    pendingOuterSize_.reset();  // the window could not take that size
  }
}

void TForm1::CorrectForFrame() {
  if (!pendingOuterSize_ || !windowHandle() || !isVisible()) {
    return;
  }
  const QMargins margins = windowHandle()->frameMargins();
  if (margins.isNull() || margins == appliedMargins_) {
    return;
  }
  const QSize outer = *pendingOuterSize_;
  const QPoint position = pos();
  appliedMargins_ = margins;
  pendingOuterSize_.reset();
  resize(outer.width() - margins.left() - margins.right(),
         outer.height() - margins.top() - margins.bottom());
  move(position);
}

bool TForm1::event(QEvent* event) {
  if (event->type() == QEvent::Expose || event->type() == QEvent::WindowActivate) {
    CorrectForFrame();
  }
  return QMainWindow::event(event);
}

void TForm1::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  CorrectForFrame();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  CorrectForFrame();
  FormResize();
}

// ---------------------------------------------------------------------------
// List editing

std::vector<std::string> TForm1::Rows() const {
  std::vector<std::string> rows;
  rows.reserve(static_cast<std::size_t>(ListBox1->count()));
  for (int i = 0; i < ListBox1->count(); ++i) {
    rows.push_back(PathBytes(ListBox1->item(i)->text()));
  }
  return rows;
}

void TForm1::AppendRows(const std::vector<std::string>& rows) {
  if (rows.empty()) {
    return;
  }
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(rows.size()));
  for (const std::string& row : rows) {
    texts.append(PathText(row));
  }
  ListBox1->addItems(texts);  // one insertion for the whole batch
}

int TForm1::SelectedIndex() const {
  const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
  return selected.isEmpty() ? -1 : ListBox1->row(selected.front());
}

void TForm1::SelectRow(int index) {
  if (index < 0) {
    ListBox1->clearSelection();
    ListBox1->setCurrentRow(-1);
  } else {
    ListBox1->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  }
}

void TForm1::MMItemAddClick() {
  OpenDialog1->FileName.clear();
  if (!OpenDialog1->Execute()) {
    return;
  }
  OpenDialog1->InitialDir = notarex::ExtractFilePath(OpenDialog1->Files.front());
  AppendRows(OpenDialog1->Files);
}

void TForm1::MMItemDeleteClick() {
  const int index = SelectedIndex();
  if (index < 0) {
    return;
  }
  delete ListBox1->takeItem(index);
  if (index < ListBox1->count()) {
    SelectRow(index);
  } else {
    SelectRow(index - 1);  // the new last row, or none when the list is empty
  }
}

void TForm1::MMListClearClick() {
  ListBox1->setUpdatesEnabled(false);
  ListBox1->clear();
  ListBox1->setUpdatesEnabled(true);
}

void TForm1::WMDropFiles(const QStringList& paths) {
  const notarex::MidiFileFilter filter(OpenDialog1->Filter);
  QStringList accepted;
  for (const QString& path : paths) {
    if (AcceptsDroppedPath(filter, path)) {
      accepted.append(path);  // the path enters the list as the drop gave it
    }
  }
  ListBox1->addItems(accepted);  // one insertion for the whole drop
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  }
}

void TForm1::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Only files of this machine: "file://otherhost/..." is not one.
    if (url.isLocalFile() && url.host().isEmpty()) {
      paths.append(url.toLocalFile());
    }
  }
  WMDropFiles(paths);
  event->acceptProposedAction();
}

void TForm1::ListBox1DblClick() {
  const int index = SelectedIndex();
  if (index < 0) {
    return;
  }
  services_.launcher.OpenDocument(PathBytes(ListBox1->item(index)->text()));
}

// ---------------------------------------------------------------------------
// Options

int TForm1::CheckedScale() const {
  // The note-name items are found by position: the first entry of the second menu.
  const QList<QAction*> menus = MainMenu1->actions();
  const QList<QAction*> items = menus.at(1)->menu()->actions().at(0)->menu()->actions();
  for (int i = 0; i < items.size(); ++i) {
    if (items[i]->isChecked()) {
      return i;
    }
  }
  return 0;
}

void TForm1::MMCnvx0Click() {
  MMCnvx0->setChecked(true);
}
void TForm1::MMCnvx1Click() {
  MMCnvx1->setChecked(true);
}
void TForm1::MMCnvx2Click() {
  MMCnvx2->setChecked(true);
}

void TForm1::MMStayOnTopClick() {
  // The menu has already toggled the mark; the window follows it.
  SetStayOnTop(MMStayOnTop->isChecked());
}

void TForm1::SetStayOnTop(bool on) {
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) {
    return;
  }
  // Changing the flag makes Qt hide the window and create it anew; keep its place
  // and size.
  const QPoint position = pos();
  const QSize clientSize = size();
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  move(position);
  resize(clientSize);
  if (visible) {
    show();
  }
}

void TForm1::MMCnvCloseClick() {}  // the check item has inverted its own mark
void TForm1::MMIconCnvClick() {}   // the check item has inverted its own mark

// ---------------------------------------------------------------------------
// Output folder and its label

void TForm1::MMOutputFolderClick() {
  const std::string previous = FolderDlg2->FolderName;
  if (FolderDlg2->Execute()) {
    FolderDlg2->FolderName = notarex::IncludeTrailingDelimiter(FolderDlg2->FolderName);
  } else {
    FolderDlg2->FolderName = previous;
  }
  FormResize();
}

void TForm1::FormResize() {
  // Label1 widens with the window and keeps its gap to the panel's right edge; the
  // button follows the right edge.
  const int clientWidth = width();
  const int labelWidth = std::max(0, clientWidth - kLabelLeft - kLabelRightGap);
  Label1->setGeometry(kLabelLeft, kLabelTop, labelWidth, kLabelHeight);
  Button1->setGeometry(clientWidth - kButtonRightGap - kButtonWidth, kButtonTop, kButtonWidth,
                       kButtonHeight);
  const QFontMetrics metrics(font());
  const auto measure = [&metrics](std::string_view text) {
    return metrics.horizontalAdvance(Text(text));
  };
  Label1->setText(Text(notarex::ShortenPath(FolderDlg2->FolderName, labelWidth, measure)));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == Panel1 || watched == Label1) && event->type() == QEvent::MouseButtonDblClick) {
    MMOutputFolderClick();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Converter path and the runs

void TForm1::MMnotarexPathClick() {
  OpenDialog2->Execute();
}

void TForm1::ShowError(std::string_view message) {
  services_.boxes.Show(message, kErrorCaption, MessageButtons::Ok);
}

bool TForm1::ConverterExists() {
  if (notarex::FileExists(OpenDialog2->FileName)) {
    return true;
  }
  ShowError(notarex::kConverterMissing);
  return false;
}

void TForm1::Button1Click() {
  if (!ConverterExists()) {
    return;
  }
  const std::string& converter = OpenDialog2->FileName;
  if (ListBox1->count() == 0) {
    ShowError(notarex::kListEmpty);
    return;
  }
  const std::string& folder = FolderDlg2->FolderName;
  switch (notarex::RunOnFileList(Rows(), folder, CheckedScale(), converter, services_.boxes,
                                 services_.launcher)) {
    case notarex::ListRunResult::Cancelled:
      return;
    case notarex::ListRunResult::Refused:
      ShowError(notarex::kListLaunchFailed);
      return;
    case notarex::ListRunResult::Launched:
      break;
  }
  if (MMCnvClose->isChecked()) {
    MMExitClick();
  }
}

void TForm1::MMFolderCnvClick() {
  if (!ConverterExists()) {
    return;
  }
  const std::string& converter = OpenDialog2->FileName;
  if (!FolderDlg1->Execute()) {
    return;
  }
  const std::string folder = notarex::IncludeTrailingDelimiter(FolderDlg1->FolderName);
  notarex::RunConverter("*.mid", folder, CheckedScale(), converter, services_.launcher);
  if (MMCnvClose->isChecked()) {
    MMExitClick();
  }
}

void TForm1::MMExecuteClick() {
  if (!ConverterExists()) {
    return;
  }
  const std::string& converter = OpenDialog2->FileName;
  services_.launcher.LaunchProgram(converter, std::nullopt, std::nullopt);
}

// ---------------------------------------------------------------------------
// Help, About, Exit

void TForm1::MMContentsClick() {
  // The help file beside the program; where there is none, the user guide that ships
  // with the program instead.
  const std::string guide = notarex::GuidePathFor(startup_.programPath);
  services_.launcher.OpenDocument(notarex::FileExists(helpFile_) ? helpFile_ : guide);
}

void TForm1::MMAboutClick() {
  if (AboutBox != nullptr) {
    AboutBox->exec();
  }
}

void TForm1::MMExitClick() {
  close();
}
