#include "platform/termination_signals.h"

#include <windows.h>

#include <QMetaObject>
#include <atomic>
#include <mutex>

namespace notarex {

namespace {

// How long the handler of a closing console holds the process, waiting for the program
// to end: within the five seconds after which the system ends it anyway.
constexpr DWORD kCloseWaitMilliseconds = 4500;

std::mutex g_mutex;
// The installed object, guarded by g_mutex; null when none is installed.
TerminationSignals* g_installed = nullptr;
// Whether a request is on its way to the GUI thread.
std::atomic<bool> g_pending{false};

// Set when the installed object goes. Made once and never closed: a handler may still
// be about to wait on it.
HANDLE EndedEvent() {
  static const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

BOOL WINAPI OnConsoleControl(DWORD event) {
  {
    const std::lock_guard lock(g_mutex);
    if (g_installed == nullptr) {
      return FALSE;  // the system's own handling
    }
    if (!g_pending.exchange(true)) {
      TerminationSignals* object = g_installed;
      QMetaObject::invokeMethod(
          object,
          [object] {
            g_pending.store(false);
            emit object->terminationRequested();
          },
          Qt::QueuedConnection);
    }
  }
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    ::WaitForSingleObject(EndedEvent(), kCloseWaitMilliseconds);
  }
  return TRUE;
}

}  // namespace

struct TerminationSignals::State {};

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  const std::lock_guard lock(g_mutex);
  if (g_installed != nullptr || EndedEvent() == nullptr) {
    return;
  }
  ::ResetEvent(EndedEvent());
  if (!::SetConsoleCtrlHandler(OnConsoleControl, TRUE)) {
    return;
  }
  g_pending.store(false);
  g_installed = this;
  state_ = std::make_unique<State>();
}

TerminationSignals::~TerminationSignals() {
  if (!state_) {
    return;
  }
  {
    const std::lock_guard lock(g_mutex);
    g_installed = nullptr;
  }
  ::SetEvent(EndedEvent());
  ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
}

}  // namespace notarex
