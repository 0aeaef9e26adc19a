#pragma once

#include <QMainWindow>
#include <QMargins>
#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/message_boxes.h"
#include "core/program_launcher.h"
#include "core/settings.h"
#include "platform/file_chooser.h"

class QAction;
class QActionGroup;
class QDialog;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QWidget;
class TFolderDlg;
class TOpenDialog;

class FolderBrowser;

// What the main window is given by the program block: the program's own path
// (the settings file, the help file and the default output folder derive from it)
// and the command-line arguments, numbered from 1 (arguments[0] is argument 1).
struct TForm1Startup {
  std::string programPath;
  std::vector<std::string> arguments;
};

// The outside services the main window uses. Tests pass scripted ones.
struct TForm1Services {
  notarex::MessageBoxes& boxes;
  notarex::ProgramLauncher& launcher;
  notarex::FileChooser& fileChooser;
  std::shared_ptr<FolderBrowser> folderBrowser;  // null: the desktop's folder browser
  // The platform's standard error box (the message without its final ".").
  std::function<void(std::string_view)> showErrorBox;
  // Asks the application to end (a queued quit).
  std::function<void()> requestQuit;
};

// The main window: the input list, the output folder with the run button, and the menu.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // Creates the window hidden; FormCreate runs during the construction and decides
  // between the batch run and the interactive start.
  TForm1(const TForm1Startup& startup, const TForm1Services& services, QWidget* parent = nullptr);
  ~TForm1() override;

  // The About box, created by the program block after the main window.
  void SetAboutBox(QDialog* aboutBox) { AboutBox = aboutBox; }

  // Whether FormCreate chose the batch run.
  bool IsBatchRun() const { return batchRun_; }

  // The current settings as their homes show them.
  notarex::Settings CurrentSettings() const;
  // The input list's rows, as byte strings.
  std::vector<std::string> Rows() const;
  // Appends rows (byte strings) to the end of the input list, in one batch.
  void AppendRows(const std::vector<std::string>& rows);
  // The selected row, -1 for none.
  int SelectedIndex() const;
  // The note-name index: the position of the checked item under MMScale.
  int CheckedScale() const;

  // Components, in the order of the window's declaration.
  QMenuBar* MainMenu1 = nullptr;
  QMenu* File1 = nullptr;
  QAction* MMItemAdd = nullptr;
  QAction* MMItemDelete = nullptr;
  QAction* MMListClear = nullptr;
  QAction* Bar01 = nullptr;
  QAction* MMFolderCnv = nullptr;
  QAction* Bar02 = nullptr;
  QAction* MMExit = nullptr;
  QMenu* Setting1 = nullptr;
  QMenu* MMScale = nullptr;
  QAction* MMCnvx0 = nullptr;
  QAction* MMCnvx1 = nullptr;
  QAction* MMCnvx2 = nullptr;
  QAction* Bar03 = nullptr;
  QAction* MMStayOnTop = nullptr;
  QAction* MMCnvClose = nullptr;
  QAction* MMIconCnv = nullptr;
  QAction* Bar04 = nullptr;
  QAction* MMOutputFolder = nullptr;
  QMenu* Help1 = nullptr;
  QAction* MMContents = nullptr;
  QAction* MMAbout = nullptr;
  QAction* MMnotarexPath = nullptr;
  QListWidget* ListBox1 = nullptr;
  QWidget* Panel1 = nullptr;
  QPushButton* Button1 = nullptr;
  QLabel* Label1 = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TOpenDialog* OpenDialog2 = nullptr;
  TFolderDlg* FolderDlg1 = nullptr;
  TFolderDlg* FolderDlg2 = nullptr;
  QAction* N1 = nullptr;
  QAction* MMExecute = nullptr;
  QDialog* AboutBox = nullptr;

  // Handlers.
  void FormCreate();
  void FormCloseQuery();
  void MMItemAddClick();
  void MMItemDeleteClick();
  void MMListClearClick();
  void MMExitClick();
  void MMCnvx0Click();
  void MMCnvx1Click();
  void MMCnvx2Click();
  void MMStayOnTopClick();
  void MMCnvCloseClick();
  void MMIconCnvClick();
  void ListBox1DblClick();
  void MMContentsClick();
  void MMAboutClick();
  void MMOutputFolderClick();
  void FormResize();
  void MMnotarexPathClick();
  void MMExecuteClick();
  void Button1Click();
  void MMFolderCnvClick();
  // Files dropped on the window: local paths in the order of the drop.
  void WMDropFiles(const QStringList& paths);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool event(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateComponents();
  void CreateMenu();
  void ApplySettings(const notarex::Settings& settings);
  void BatchRun();
  void InteractiveStart();
  void ShowError(std::string_view message);
  // Whether notarexPath names an existing file; reports it when not.
  bool ConverterExists();
  void SetStayOnTop(bool on);
  void SelectRow(int index);
  // The window's outer frame: Top/Left/Height/Width of the settings.
  QRect OuterBounds() const;
  void SetOuterBounds(int left, int top, int width, int height);
  void CorrectForFrame();
  std::string SettingsPath() const;

  TForm1Startup startup_;
  TForm1Services services_;
  bool batchRun_ = false;
  std::string helpFile_;  // set by the interactive start
  // The outer size asked for at start, until the window manager's frame is known and
  // the client size has been corrected for it.
  std::optional<QSize> pendingOuterSize_;
  QMargins appliedMargins_;
};
