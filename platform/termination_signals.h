#pragma once

#include <QObject>
#include <array>
#include <csignal>

class QSocketNotifier;

namespace notarex {

// Turns the termination signals SIGTERM, SIGHUP and SIGINT into the Qt signal
// terminationRequested(), delivered on the thread that created the object (the GUI
// thread), so that a request to end closes the main window as the user would.
//
// The signal handler only writes one byte into a socket pair; a socket notifier on the
// other end emits terminationRequested() from the event loop, once for all the signals
// that arrived since it last ran. A signal that was ignored when the object was made
// (for example SIGHUP under nohup) stays ignored. One object can be installed at a
// time; the previous handlers come back when it is destroyed.
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

  // False when the socket pair could not be made or another object is installed.
  bool IsInstalled() const { return installed_; }

 signals:
  void terminationRequested();

 private:
  void Drain();

  static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};

  bool installed_ = false;
  int readFd_ = -1;
  int writeFd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  std::array<bool, kSignals.size()> caught_{};
  std::array<struct sigaction, kSignals.size()> previous_{};
};

}  // namespace notarex
