/*
 * Runs the main window from its start to its last save. The constructor builds the components,
 * connects them to their handlers, applies the stored settings and shows the window, so the caller
 * gets it already visible. Options live in the components themselves: menu marks and the dialogs'
 * file and folder names are read back when a run starts or the settings are saved. A run goes from
 * the list's rows through the converter check to the launcher, and errors come back as message
 * boxes. Closing by any route that reaches closeEvent writes the settings.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <string>
#include <utility>

#include "core/files/file_exists.h"
#include "core/files/guide_location.h"
#include "core/launch/batch_run.h"
#include "core/settings/settings_location_probe.h"
#include "core/text/path_rules.h"
#include "platform/session/window_system.h"
#include "ui/dropped_files.h"
#include "ui/folder_dlg.h"
#include "ui/input_list.h"
#include "ui/main_icon.h"
#include "ui/open_dialog.h"
#include "ui/output_folder_label.h"
#include "ui/settings_homes.h"
#include "ui/stay_on_top.h"

namespace notarex {

// The initialisers depend on their order: frame_ reads windowSystem_, and midiFiles_ reads the
// filter of a dialog that exists only once ui_ is built. services_ holds references to the boxes,
// the launcher and the file chooser, so those must outlive the window.
TForm1::TForm1(const TForm1Startup& startup, const TForm1Services& services, QWidget* parent)
    : QMainWindow(parent),
      startup_(startup),
      services_(services),
      ui_(BuildTForm1Layout(*this, services.fileChooser, services.folderBrowser)),
      windowSystem_(CurrentWindowSystem()),
      frame_(*this, windowSystem_.tellsWindowPlace),
      midiFiles_(ui_.OpenDialog1->Filter) {
  // Signals and event filters are connected first, because FormCreate shows the window and may
  // open the converter-path dialog before it returns.
  ConnectHandlers();
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::ConnectHandlers() {
  // triggered fires on a user's choice but not on setChecked(), so marks set by code do not run
  // these handlers. Its checked argument is dropped, as the handlers take none; a new menu command
  // needs a row here.
  const std::pair<QAction*, void (TForm1::*)()> commands[] = {
      {ui_.MMItemAdd, &TForm1::MMItemAddClick},
      {ui_.MMItemDelete, &TForm1::MMItemDeleteClick},
      {ui_.MMListClear, &TForm1::MMListClearClick},
      {ui_.MMFolderCnv, &TForm1::MMFolderCnvClick},
      {ui_.MMExit, &TForm1::MMExitClick},
      {ui_.MMCnvx0, &TForm1::MMCnvx0Click},
      {ui_.MMCnvx1, &TForm1::MMCnvx1Click},
      {ui_.MMCnvx2, &TForm1::MMCnvx2Click},
      {ui_.MMStayOnTop, &TForm1::MMStayOnTopClick},
      {ui_.MMCnvClose, &TForm1::MMCnvCloseClick},
      {ui_.MMIconCnv, &TForm1::MMIconCnvClick},
      {ui_.MMOutputFolder, &TForm1::MMOutputFolderClick},
      {ui_.MMnotarexPath, &TForm1::MMnotarexPathClick},
      {ui_.MMExecute, &TForm1::MMExecuteClick},
      {ui_.MMContents, &TForm1::MMContentsClick},
      {ui_.MMAbout, &TForm1::MMAboutClick},
  };
  for (const auto& [item, handler] : commands) {
    connect(item, &QAction::triggered, this, handler);
  }
  // The handler ignores the item the signal carries and works on the selected row.
  connect(ui_.ListBox1, &QListWidget::itemDoubleClicked, this, &TForm1::ListBox1DblClick);
  connect(ui_.Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  // A plain widget and a label have no double-click signal, so eventFilter() catches the event for
  // both.
  ui_.Panel1->installEventFilter(this);
  ui_.Label1->installEventFilter(this);
}

// ---------------------------------------------------------------------------
// Start and stop

void TForm1::FormCreate() {
  // The start found the place and read the file; the close writes where the start read,
  // and a failure there is reported, never moved elsewhere.
  const notarex::StartSettings& start = startup_.settings;
  settingsPath_ = start.location.settingsPath;
  if (start.readError.has_value()) {
    services_.showErrorBox(*start.readError);
  }
  // Read before the bounds are changed: WithWindowSize takes the size the layout gave the window,
  // height first.
  const QRect outer = frame_.OuterBounds();
  const notarex::Settings settings = start.stored.WithWindowSize(outer.height(), outer.width());
  frame_.SetOuterBounds(QRect(settings.left, settings.top, settings.width, settings.height));
  // Marks the menu items without running their handlers, which is why InteractiveStart applies the
  // stay-on-top state itself.
  ShowOptions(settings, ui_);
  // The converter-path dialog opens in the program's own folder, where an installed
  // converter sits, rather than in whatever folder the program was started from.
  ui_.OpenDialog2->InitialDir = notarex::ExtractFilePath(startup_.programPath);
  InteractiveStart();
}

// Takes the window from hidden to usable. The icon and the output folder label are ready before
// show(); the question for a missing converter comes after it, so that the dialog has a visible
// window behind it. Argument rows are added last, once that dialog has been answered.
void TForm1::InteractiveStart() {
  setAcceptDrops(true);
  helpFile_ = notarex::ChangeFileExt(startup_.programPath, ".hlp");
  InstallApplicationIcon();
  // InstallApplicationIcon leaves an icon the application already has, so the window takes over
  // whichever one is in force.
  setWindowIcon(QApplication::windowIcon());
  FormResize();
  show();
  // Cancelling this dialog does not stop the start; ConverterExists() checks the path again before
  // a run.
  if (!notarex::FileExists(ui_.OpenDialog2->FileName)) {
    MMnotarexPathClick();
  }
  SetStaysOnTop(*this, ui_.MMStayOnTop->isChecked(), windowSystem_.keepsWindowInFront);
  AppendRows(notarex::AcceptedArguments(startup_.arguments));
}

// Reads the place back with the same frame_ measure that FormCreate sets it by, so saving and
// restoring deal in one kind of rectangle. The fields filled here replace whatever ShownOptions
// left in them.
notarex::Settings TForm1::CurrentSettings() const {
  notarex::Settings settings = ShownOptions(ui_);
  const QRect outer = frame_.OuterBounds();
  settings.top = outer.top();
  settings.left = outer.left();
  settings.height = outer.height();
  settings.width = outer.width();
  return settings;
}

void TForm1::FormCloseQuery() {
  // A failed save leaves the old file as it was; the close goes on, so the window never
  // traps the user.
  notarex::CreateSettingsFolder(settingsPath_);
  // The folder is created just before, since a first save may find none. An empty message means
  // there is nothing to report.
  const notarex::SettingsSaveResult saved = notarex::SaveSettings(settingsPath_, CurrentSettings());
  if (!saved.message.empty()) {
    services_.showErrorBox(saved.message);
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  FormCloseQuery();
  event->accept();
}

// An expose or activation may be the first moment the window manager's frame is known, so the
// place is corrected here as well as on a move or resize. The event still goes on to QMainWindow.
bool TForm1::event(QEvent* event) {
  if (event->type() == QEvent::Expose || event->type() == QEvent::WindowActivate) {
    frame_.CorrectForFrame();
  }
  return QMainWindow::event(event);
}

void TForm1::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  frame_.CorrectForFrame();
}

// Qt holds back the resize event of a hidden window until it is shown, so the resize() in the
// layout code does not reach frame_ or ui_ before they exist.
void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  frame_.CorrectForFrame();
  FormResize();
}

// ---------------------------------------------------------------------------
// List editing

std::vector<std::string> TForm1::Rows() const {
  return InputRows(*ui_.ListBox1);
}

void TForm1::AppendRows(const std::vector<std::string>& rows) {
  AppendInputRows(*ui_.ListBox1, rows);
}

int TForm1::SelectedIndex() const {
  return SelectedInputRow(*ui_.ListBox1);
}

void TForm1::MMItemAddClick() {
  ui_.OpenDialog1->FileName.clear();
  if (!ui_.OpenDialog1->Execute()) {
    return;
  }
  // The next dialog opens in the folder of the first chosen file. The chosen files join the list
  // without the midiFiles_ test that dropped ones are given.
  ui_.OpenDialog1->InitialDir = notarex::ExtractFilePath(ui_.OpenDialog1->Files.front());
  AppendRows(ui_.OpenDialog1->Files);
}

void TForm1::MMItemDeleteClick() {
  const int index = SelectedIndex();
  if (index < 0) {
    return;
  }
  // takeItem() hands the item over to the caller, so it must be deleted here.
  delete ui_.ListBox1->takeItem(index);
  // The row that moved up into the gap becomes selected, so repeated deletes walk down the list.
  // With three rows, deleting row 0 selects the new row 0; deleting row 2 leaves a count of 2, so
  // row 1 is selected.
  if (index < ui_.ListBox1->count()) {
    SelectInputRow(*ui_.ListBox1, index);
  } else {
    SelectInputRow(*ui_.ListBox1, index - 1);  // the new last row, or none when empty
  }
}

void TForm1::MMListClearClick() {
  // Painting is held while the rows go, so the list redraws once.
  ui_.ListBox1->setUpdatesEnabled(false);
  ui_.ListBox1->clear();
  ui_.ListBox1->setUpdatesEnabled(true);
}

void TForm1::WMDropFiles(const QList<QUrl>& urls) {
  AppendInputRows(*ui_.ListBox1, DroppedInputRows(urls, midiFiles_));
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // Qt sends no drop for a drag whose entry was not accepted, so dropEvent can count on URLs.
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  }
}

void TForm1::dropEvent(QDropEvent* event) {
  WMDropFiles(event->mimeData()->urls());
  event->acceptProposedAction();
}

void TForm1::ListBox1DblClick() {
  const int index = SelectedIndex();
  if (index < 0) {
    return;
  }
  // Opens the row's stored bytes rather than its shown text, so a name that is not valid UTF-8
  // still reaches the launcher unchanged.
  services_.launcher.OpenDocument(InputRow(*ui_.ListBox1, index));
}

// ---------------------------------------------------------------------------
// Options

int TForm1::CheckedScale() const {
  return MarkedScale(ui_);
}

void TForm1::MMCnvx0Click() {
  // The exclusive action group clears the other marks. Setting a mark that is already set changes
  // nothing, so choosing the same item twice keeps it marked.
  ui_.MMCnvx0->setChecked(true);
}
void TForm1::MMCnvx1Click() {
  ui_.MMCnvx1->setChecked(true);
}
void TForm1::MMCnvx2Click() {
  ui_.MMCnvx2->setChecked(true);
}

void TForm1::MMStayOnTopClick() {
  // The menu has already toggled the mark; the window follows it.
  SetStaysOnTop(*this, ui_.MMStayOnTop->isChecked(), windowSystem_.keepsWindowInFront);
}

void TForm1::MMCnvCloseClick() {}  // the check item has inverted its own mark
void TForm1::MMIconCnvClick() {}   // the check item has inverted its own mark

// ---------------------------------------------------------------------------
// Output folder and its label

void TForm1::MMOutputFolderClick() {
  // Kept so that a cancelled dialog leaves the output folder as it was, whatever the dialog did to
  // FolderName meanwhile.
  const std::string previous = ui_.FolderDlg2->FolderName;
  if (ui_.FolderDlg2->Execute()) {
    ui_.FolderDlg2->FolderName = notarex::IncludeTrailingDelimiter(ui_.FolderDlg2->FolderName);
  } else {
    ui_.FolderDlg2->FolderName = previous;
  }
  FormResize();
}

// Must run after a change of either the window's width or the output folder, as the label's text
// and place depend on both.
void TForm1::FormResize() {
  ShowOutputFolder(*ui_.Label1, *ui_.Button1, width(), ui_.FolderDlg2->FolderName, font());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == ui_.Panel1 || watched == ui_.Label1) &&
      event->type() == QEvent::MouseButtonDblClick) {
    MMOutputFolderClick();
    // Ends the event here. Otherwise a double click on Label1 could pass on to its parent Panel1
    // and open the folder dialog a second time.
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Converter path and the runs

void TForm1::MMnotarexPathClick() {
  // The result needs no handling: the path stays in OpenDialog2->FileName, where the runs and
  // ConverterExists() read it.
  ui_.OpenDialog2->Execute();
}

void TForm1::ShowError(std::string_view message) {
  services_.boxes.Show(message, notarex::kErrorCaption, notarex::MessageButtons::Ok);
}

bool TForm1::ConverterExists() {
  if (notarex::FileExists(ui_.OpenDialog2->FileName)) {
    return true;
  }
  ShowError(notarex::kConverterMissing);
  return false;
}

// Checks the converter before the list, so with both missing only the converter is reported.
void TForm1::Button1Click() {
  if (!ConverterExists()) {
    return;
  }
  if (ui_.ListBox1->count() == 0) {
    ShowError(notarex::kListEmpty);
    return;
  }
  // Only Launched goes on to the close below. A cancelled run returns without a message, and the
  // other results report and keep the window open with its list intact.
  switch (notarex::RunOnFileList(Rows(), ui_.FolderDlg2->FolderName, CheckedScale(),
                                 ui_.OpenDialog2->FileName, services_.boxes, services_.launcher)) {
    case notarex::ListRunResult::Cancelled:
      return;
    case notarex::ListRunResult::Refused:
      ShowError(notarex::kListLaunchFailed);
      return;
    case notarex::ListRunResult::TooLong:
      ShowError(notarex::kTooManyFilesForOneRun);
      return;
    case notarex::ListRunResult::Launched:
      break;
  }
  if (ui_.MMCnvClose->isChecked()) {
    MMExitClick();
  }
}

void TForm1::MMFolderCnvClick() {
  if (!ConverterExists()) {
    return;
  }
  if (!ui_.FolderDlg1->Execute()) {
    return;
  }
  const std::string folder = notarex::IncludeTrailingDelimiter(ui_.FolderDlg1->FolderName);
  // The list and FolderDlg2 play no part: the pattern and the folder just chosen are handed over
  // instead.
  notarex::RunConverter("*.mid", folder, CheckedScale(), ui_.OpenDialog2->FileName,
                        services_.launcher);
  if (ui_.MMCnvClose->isChecked()) {
    MMExitClick();
  }
}

void TForm1::MMExecuteClick() {
  if (!ConverterExists()) {
    return;
  }
  services_.launcher.LaunchProgram(ui_.OpenDialog2->FileName, std::nullopt, std::nullopt);
}

// ---------------------------------------------------------------------------
// Help, About, Exit

void TForm1::MMContentsClick() {
  // The help file beside the program; where there is none, the user guide that ships
  // with the program instead.
  const std::string guide = notarex::GuidePathFor(startup_.programPath);
  // Existence is tested at the click, so a help file added while the program runs is found.
  services_.launcher.OpenDocument(notarex::FileExists(helpFile_) ? helpFile_ : guide);
}

void TForm1::MMAboutClick() {
  // Null until SetAboutBox() has been called, which happens after this window has been shown.
  if (AboutBox != nullptr) {
    AboutBox->exec();
  }
}

void TForm1::MMExitClick() {
  // Goes through closeEvent, so leaving by the menu or after a run saves the settings too.
  close();
}

}  // namespace notarex
