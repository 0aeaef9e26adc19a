// The baseline of the start-up benchmark: a Qt Widgets program that only starts and
// quits, on the same platform plugin as the front-end.

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;  // created, never shown, as the front-end's main window in a batch run
  QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
  return QApplication::exec();
}
