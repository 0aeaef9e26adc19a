// The program block: the application object, the start's one decision (DecideStart:
// the settings are read once), then either the batch run, which builds no window, or the
// main window with its About box and the message loop. A batch run shows nothing unless
// a box must be shown: the icon and the fonts are loaded only for a box that is shown.

#include <QApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/launch/application_title.h"
#include "core/launch/batch_run.h"
#include "core/launch/dll_search.h"
#include "core/launch/program_words.h"
#include "core/launch/start_decision.h"
#include "core/launch/written_message_boxes.h"
#include "platform/dialogs/error_box.h"
#include "platform/dialogs/file_chooser.h"
#include "platform/dialogs/qt_message_boxes.h"
#include "platform/look/translations.h"
#include "platform/look/window_font.h"
#include "platform/process/native_program_launcher.h"
#include "platform/process/program_path.h"
#include "platform/session/display_choice.h"
#include "platform/session/ending_request.h"
#include "platform/session/termination_signals.h"
#include "ui/about_box.h"
#include "ui/main_icon.h"
#include "ui/main_window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// The sanitizer build's leak checks, the early one of a batch run included, pass over
// fontconfig: until Qt releases it, fontconfig holds its configuration where the check
// cannot see it, which a batch run that showed a box ends without doing.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif

namespace {

// Ends a batch run at once, once the converter has been launched (or the run refused).
// It has nothing to save or to close, and taking Qt down piece by piece would cost more
// than the whole run: Qt's font database, which a run that showed no box never used,
// reads the system's entire font configuration only to release it.
[[noreturn]] void EndBatchRun() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();  // the check that the ordinary exit would make
#endif
  std::_Exit(0);
}

}  // namespace

int main(int argc, char* argv[]) {
  // Before anything can load a library by name: never from the working folder.
  notarex::RestrictLibrarySearch();
  // Every word of the command line is a file path, Qt's option names included: Qt gets
  // argument vector of its own, which holds only the program's name and the platform.
  const std::vector<std::string> words =
      notarex::ProgramWords(argc, argv, notarex::EmptyWords::Dropped);
  const notarex::DisplayChoice display = notarex::ChooseDisplay();
  notarex::QtArguments qtArguments(argc > 0 ? argv[0] : "notarex-runner", display);
  // Where the X display cannot be reached, Qt says so and tries the next platform, and
  // without a session (no XDG_RUNTIME_DIR) Qt says that it makes a runtime folder of its
  // own; the program tells what matters in its own words below.
  if (display.offscreenMeansNoDisplay) {
    QString rules = QStringLiteral("qt.qpa.xcb=false\nqt.qpa.plugin=false");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
      rules += QStringLiteral("\ndefault.warning=false");
    }
    QLoggingCategory::setFilterRules(rules);
  }
  QApplication app(qtArguments.argc(), qtArguments.argv());
  if (display.offscreenMeansNoDisplay) {
    QLoggingCategory::setFilterRules(QString());
  }
  const bool noDisplay = notarex::HasNoDisplay(display, QGuiApplication::platformName());

  // Termination signals are caught from the start; they are acted on in the message
  // loop and in every dialog's loop.
  notarex::TerminationSignals terminationSignals;
  // Only FormCreate shows the main window; closing it ends the program.
  // The application's title is the window caption and the error box caption; it is
  // not set as Qt's display name, which Qt would append to every dialog's caption.
  notarex::InstallJapaneseStandardTranslations(app);
  notarex::InstallFontSubstitutions();
  notarex::InstallApplicationFont();

  const std::string programPath = notarex::ProgramPath();
  std::vector<std::string> arguments;
  for (const std::string& word : words) {
    // A relative path names a file of this folder, not of the converter's.
    arguments.push_back(notarex::MakeAbsoluteArgument(word));
  }
  // Boxes that nobody can answer, without a display or once the program is being ended,
  // are written to standard error and take the answer of their Escape key.
  notarex::EndingRequest ending;
  const auto unattended = [&ending, noDisplay] { return noDisplay || ending.IsRequested(); };
  notarex::QtMessageBoxes shownBoxes;
  notarex::IconInstallingMessageBoxes iconedBoxes(shownBoxes);
  notarex::WrittenMessageBoxes writtenBoxes(std::cerr);
  notarex::RoutedMessageBoxes boxes(iconedBoxes, writtenBoxes, unattended);
  notarex::NativeProgramLauncher launcher;
  notarex::QtFileChooser fileChooser;
  const auto showErrorBox = [unattended](std::string_view message) {
    if (unattended()) {
      std::cerr << notarex::kApplicationTitle << ": " << notarex::StandardErrorText(message)
                << std::endl;
    } else {
      notarex::InstallApplicationIcon();
      notarex::ShowStandardErrorBox(nullptr, message);
    }
  };

  // The end of the desktop session and termination signals close the window as the
  // user would, so the settings are written; a batch run never writes them and only ends
  // sooner. The request does not wait for the user: open boxes and dialogs close at
  // once, also those of the start-up, before the main window is complete; then the
  // window closes as soon as it is.
  notarex::TForm1* readyForm = nullptr;
  bool closePending = false;
  QObject::connect(&terminationSignals, &notarex::TerminationSignals::terminationRequested, &app,
                   [&] {
                     ending.Request();
                     if (readyForm != nullptr) {
                       readyForm->close();
                     } else {
                       closePending = true;
                     }
                   });

  // The one decision of the start, on the one reading of the settings file.
  const notarex::StartDecision start = notarex::DecideStart(programPath, arguments);
  // A batch run builds no window: it launches the converter (or shows why not) and ends.
  // It needs no display; the window does.
  if (start.kind == notarex::StartKind::BatchRun) {
    notarex::RunBatchStart(start.settings, arguments, boxes, launcher, showErrorBox);
    EndBatchRun();
  }
  if (noDisplay) {
    std::fputs(
        "notarex-runner: no display to show the window on (DISPLAY is not set or cannot be "
        "reached)\n",
        stderr);
    return 1;
  }

  const notarex::TForm1Services services{
      .boxes = boxes,
      .launcher = launcher,
      .fileChooser = fileChooser,
      .folderBrowser = nullptr,
      .showErrorBox = showErrorBox,
  };
  notarex::TForm1 form(notarex::TForm1Startup{programPath, arguments, start.settings}, services);
  readyForm = &form;
  if (closePending) {
    QMetaObject::invokeMethod(
        &form, [&form] { form.close(); }, Qt::QueuedConnection);
  }
  // From here on the message boxes belong to the main window, so the desktop puts them
  // over it and gives them the focus; those of a batch run belong to the application.
  shownBoxes.SetParent(&form);
  notarex::TAboutBox aboutBox;
  form.SetAboutBox(&aboutBox);

  QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                   [&form] { form.FormCloseQuery(); });

  QApplication::exec();
  return 0;
}
