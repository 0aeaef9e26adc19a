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
// Windows: nothing; IsInstalled() is false. The program is a windowed one without a
// console, so the requests to end it reach its windows themselves (WM_CLOSE from
// "taskkill" without /F, the end of the session through QGuiApplication's
// commitDataRequest).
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
