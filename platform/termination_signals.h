#pragma once

#include <QObject>
#include <memory>

namespace notarex {

// Turns the system's requests to end the program from outside its windows into the Qt
// signal terminationRequested(), delivered on the thread that created the object (the
// GUI thread), so that a request to end closes the main window as the user would. The
// object only listens and reports; what the request does is the caller's. One object
// can be installed at a time; the system's previous handling comes back when it is
// destroyed.
//
// Linux: the signals SIGTERM, SIGHUP and SIGINT. The signal handler only writes one byte
// into a socket pair; a socket notifier on the other end emits terminationRequested()
// from the event loop, once for all the signals that arrived since it last ran. A signal
// that was ignored when the object was made (for example SIGHUP under nohup) stays
// ignored.
//
// Windows: the console's control events, for a program that has a console (started from
// one, or a console program): Ctrl+C, Ctrl+Break and the closing of the console window,
// taken by SetConsoleCtrlHandler. The system calls the handler on a thread of its own,
// which posts the request to the GUI thread; pending requests not yet taken give one
// terminationRequested(). Once the console is being closed the system ends the process
// when the handler returns, so for that event the handler waits, up to the few seconds
// the system allows, until the object is destroyed (the program's end), giving the
// window its close. The requests that reach the windows themselves (WM_CLOSE from
// "taskkill" without /F, the end of the session through QGuiApplication's
// commitDataRequest) are no business of this object.
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

  // False when the system's handling could not be taken or another object is installed.
  bool IsInstalled() const { return state_ != nullptr; }

 signals:
  void terminationRequested();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace notarex
