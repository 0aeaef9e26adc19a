#pragma once

#include <cstddef>
#include <iterator>
#include <memory>

#include "core/settings/note_name_items.h"

class QAction;
class QLabel;
class QListWidget;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPushButton;
class QWidget;

namespace notarex {

class FolderBrowser;
class TFolderDlg;
class FileChooser;
class TOpenDialog;

// The main window's components, in the order of the window's declaration. The window owns
// them; each bears its component name as its object name.
struct TForm1Components {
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
};

// The note-name items' components in the order of their positions (kNoteNameItems): the
// position of an item under MMScale is Scale.
inline constexpr QAction* TForm1Components::*kNoteNameFields[] = {
    &TForm1Components::MMCnvx0, &TForm1Components::MMCnvx1, &TForm1Components::MMCnvx2};
static_assert(std::size(kNoteNameFields) == kNoteNameItems.size(),
              "a component of TForm1Components for each of kNoteNameItems");

// Builds the main window's widgets, menu and dialogs inside `window` as laid out, with the
// layout's marks, position and size; connects no handler. The Enter key presses Button1.
TForm1Components BuildTForm1Layout(QMainWindow& window, notarex::FileChooser& fileChooser,
                                   const std::shared_ptr<FolderBrowser>& folderBrowser);

}  // namespace notarex
