// The program block: the application object, the main window (whose creation decides
// between the batch run and the interactive start), the About box and the message loop.

#include <QApplication>
#include <QMetaObject>
#include <string>
#include <vector>

#include "platform/error_box.h"
#include "platform/file_chooser.h"
#include "platform/posix_program_launcher.h"
#include "platform/program_path.h"
#include "platform/qt_message_boxes.h"
#include "platform/termination_signals.h"
#include "platform/translations.h"
#include "platform/window_font.h"
#include "ui/about_box.h"
#include "ui/main_icon.h"
#include "ui/main_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Termination signals are caught from the start; they are acted on in the message
  // loop, once the main window exists.
  notarex::TerminationSignals terminationSignals;
  // Only FormCreate shows the main window; closing it ends the program.
  // The application's title is the window caption and the error box caption; it is
  // not set as Qt's display name, which Qt would append to every dialog's caption.
  notarex::InstallJapaneseStandardTranslations(app);
  InstallFontSubstitutions();
  InstallApplicationFont();
  QApplication::setWindowIcon(MainIcon());

  TForm1Startup startup;
  startup.programPath = notarex::ProgramPath();
  for (int i = 1; i < argc; ++i) {
    // A relative path names a file of this folder, not of the converter's.
    startup.arguments.push_back(notarex::MakeAbsoluteArgument(argv[i]));
  }

  notarex::QtMessageBoxes boxes;
  notarex::PosixProgramLauncher launcher;
  notarex::QtFileChooser fileChooser;
  TForm1Services services{
      .boxes = boxes,
      .launcher = launcher,
      .fileChooser = fileChooser,
      .folderBrowser = nullptr,
      .showErrorBox =
          [](std::string_view message) { notarex::ShowStandardErrorBox(nullptr, message); },
      .requestQuit =
          [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); },
  };

  TForm1 form(startup, services);
  // From here on the message boxes belong to the main window, so the desktop puts them
  // over it and gives them the focus; those of a batch run belong to the application.
  boxes.SetParent(&form);
  TAboutBox aboutBox;
  form.SetAboutBox(&aboutBox);

  // The end of the desktop session and termination signals close the window as the
  // user would, so the settings are written. A batch run never writes them: it only
  // ends sooner.
  QObject::connect(&terminationSignals, &notarex::TerminationSignals::terminationRequested, &form,
                   [&form] {
                     if (form.IsBatchRun()) {
                       QCoreApplication::quit();
                     } else {
                       form.close();
                     }
                   });
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &form, [&form] {
    if (!form.IsBatchRun()) {
      form.FormCloseQuery();
    }
  });

  QApplication::exec();
  return 0;
}
