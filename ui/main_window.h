#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/launch/converter_launch.h"
#include "core/launch/message_boxes.h"
#include "core/launch/program_launcher.h"
#include "core/launch/start_decision.h"
#include "core/settings/settings.h"
#include "platform/dialogs/file_chooser.h"
#include "platform/session/window_system.h"
#include "ui/main_window_layout.h"
#include "ui/window_frame.h"

class QDialog;
class QUrl;

namespace notarex {

class FolderBrowser;

// What the main window is given by the program block: the program's own path (the help
// file derives from it), the command-line arguments as byte strings, numbered from 1
// (arguments[0] is argument 1), and the settings as the start's decision found them.
struct TForm1Startup {
  std::string programPath;
  std::vector<std::string> arguments;
  notarex::StartSettings settings;
};

// The outside services the main window uses. Tests pass scripted ones.
struct TForm1Services {
  notarex::MessageBoxes& boxes;
  notarex::ProgramLauncher& launcher;
  notarex::FileChooser& fileChooser;
  std::shared_ptr<FolderBrowser> folderBrowser;  // null: the desktop's folder browser
  // The platform's standard error box (the message without its final ".").
  std::function<void(std::string_view)> showErrorBox;
};

// The main window: the input list, the output folder with the run button, and the menu.
// Its components are found by their object names (findChild), e.g. "ListBox1".
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // Creates the window of an interactive start (StartKind::Window); FormCreate runs
  // during the construction and shows it.
  TForm1(const TForm1Startup& startup, const TForm1Services& services, QWidget* parent = nullptr);
  ~TForm1() override;

  // The About box, created by the program block after the main window.
  void SetAboutBox(QDialog* aboutBox) { AboutBox = aboutBox; }

  // The current settings as their homes show them.
  notarex::Settings CurrentSettings() const;
  // The input list's rows, as byte strings.
  std::vector<std::string> Rows() const;
  // Appends rows (byte strings) to the end of the input list, in one batch.
  void AppendRows(const std::vector<std::string>& rows);
  // The selected row, -1 for none.
  int SelectedIndex() const;
  // The note-name index: the position of the marked item under MMScale.
  int CheckedScale() const;

  // Writes the settings from the components; every close runs it, and so does the end of
  // the desktop session.
  void FormCloseQuery();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool event(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Handlers.
  void FormCreate();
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
  // Files dropped on the window: their URLs, in the order of the drop.
  void WMDropFiles(const QList<QUrl>& urls);

  void ConnectHandlers();
  void InteractiveStart();
  void ShowError(std::string_view message);
  // Whether notarexPath names an existing file; reports it when not.
  bool ConverterExists();

  TForm1Startup startup_;
  TForm1Services services_;
  TForm1Components ui_;
  WindowSystem windowSystem_;
  WindowFrame frame_;
  // The input filter test of the paths that enter the list by drop or as arguments.
  notarex::MidiFileFilter midiFiles_;
  QDialog* AboutBox = nullptr;
  std::string helpFile_;  // set by the interactive start
  // Where the start found the settings; the close writes them there.
  std::string settingsPath_;
};

}  // namespace notarex
