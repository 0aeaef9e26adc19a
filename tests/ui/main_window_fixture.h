#pragma once

// A main window started in a temporary folder, with scripted dialogs, message boxes and
// launcher: the program "lives" in <temp>/bin, the converter is <temp>/tools/notarex (the
// tests of the first start put a second one beside the program, which no default names).

#include <gtest/gtest.h>

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QWindow>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/launch/batch_run.h"
#include "core/launch/start_decision.h"
#include "tests/support/core_fakes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/ui_fakes.h"
#include "tests/ui/ui_test_app.h"
#include "tests/ui/window_components.h"
#include "ui/folder_dlg.h"
#include "ui/main_window.h"
#include "ui/open_dialog.h"

namespace notarex::testing {

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() { EnsureTestApplication(); }

  TempFolder temp;
  const std::string programPath = temp.Write("bin/notarex-runner", "program");
  const std::string settingsPath = temp / "bin/notarex-runner.ini";
  const std::string converter = temp.Write("tools/notarex", "converter");

  ScriptedMessageBoxes boxes;
  RecordingLauncher launcher;
  ScriptedFileChooser files;
  std::shared_ptr<ScriptedFolderBrowser> foldersOwner = std::make_shared<ScriptedFolderBrowser>();
  ScriptedFolderBrowser& folders = *foldersOwner;
  std::vector<std::string> errorBoxes;
  // The batch runs that Start made, and the input list of the last one.
  int batchRuns = 0;
  std::vector<std::string> batchRows;

  // A settings file with the given lines in [Setting] (CR LF line ends).
  void WriteSettings(const std::vector<std::string>& settingLines) {
    std::string text = "[Setting]\r\n";
    for (const auto& line : settingLines) {
      text += line + "\r\n";
    }
    temp.Write("bin/notarex-runner.ini", text);
  }
  // A settings file that names the converter, with further [Setting] lines.
  void WriteSettingsWithConverter(std::vector<std::string> more = {}) {
    more.insert(more.begin(), "notarexPath=" + converter);
    WriteSettings(more);
  }

  TForm1Services Services() {
    return TForm1Services{
        .boxes = boxes,
        .launcher = launcher,
        .fileChooser = files,
        .folderBrowser = foldersOwner,
        .showErrorBox = [this](std::string_view message) { errorBoxes.emplace_back(message); },
    };
  }

  // Starts as the program does: one decision on the settings file; a batch run launches
  // the converter (or the boxes say why not) and builds no window (null), else the main
  // window is created.
  std::unique_ptr<TForm1> Start(const std::vector<std::string>& arguments = {}) {
    const StartDecision start = DecideStart(programPath, arguments);
    if (start.kind == StartKind::BatchRun) {
      ++batchRuns;
      batchRows =
          RunBatchStart(start.settings, arguments, boxes, launcher,
                        [this](std::string_view message) { errorBoxes.emplace_back(message); });
      return nullptr;
    }
    return std::make_unique<TForm1>(TForm1Startup{programPath, arguments, start.settings},
                                    Services());
  }

  static std::vector<std::string> Texts(const std::vector<ShownBox>& shown) {
    std::vector<std::string> texts;
    for (const auto& box : shown) {
      texts.push_back(box.text);
    }
    return texts;
  }
};

}  // namespace notarex::testing
