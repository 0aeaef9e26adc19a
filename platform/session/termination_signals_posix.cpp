/*
 * Carries termination signals from the signal handler to the Qt event loop through a non-blocking
 * socket pair. The handler finds the write end in a global atomic, as it has no access to the
 * object. The notifier on the read end drains the bytes and emits the Qt signal outside the
 * handler's context. The constructor opens this channel before installing handlers, and the
 * destructor takes it down in the reverse order.
 */
#include "platform/session/termination_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace notarex {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};

// The write end of the installed object's socket pair, -1 when none is installed.
std::atomic<int> g_writeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads it");

extern "C" void OnTerminationSignal(int) {
  // Only async-signal-safe calls here. A full socket already holds a pending request,
  // so a failed write loses nothing.
  const int savedErrno = errno;
  const int fd = g_writeFd.load(std::memory_order_relaxed);
  if (fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

struct TerminationSignals::State {
  int readFd = -1;
  int writeFd = -1;
  QSocketNotifier* notifier = nullptr;
  // Marks the signals whose handler was replaced; only for these does `previous` hold something to
  // restore.
  std::array<bool, kSignals.size()> caught{};
  std::array<struct sigaction, kSignals.size()> previous{};

  // Reads every pending byte; true when there was one.
  bool Drain() const {
    bool requested = false;
    char buffer[64];
    // Reading goes on until the socket is empty, so three waiting bytes give a single true; a
    // blocking socket would stall the event loop here.
    for (;;) {
      const ssize_t count = read(readFd, buffer, sizeof buffer);
      if (count > 0) {
        requested = true;
        continue;
      }
      if (count < 0 && errno == EINTR) {
        continue;
      }
      return requested;  // empty (EAGAIN) or closed
    }
  }
};

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (g_writeFd.load() >= 0) {
    return;  // another object is installed
  }
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) {
    return;
  }
  auto state = std::make_unique<State>();
  state->readFd = fds[0];
  state->writeFd = fds[1];
  state->notifier = new QSocketNotifier(state->readFd, QSocketNotifier::Read, this);
  // Activation comes from the event loop, after the constructor has filled state_.
  connect(state->notifier, &QSocketNotifier::activated, this, [this] {
    if (state_->Drain()) {
      emit terminationRequested();
    }
  });
  // Published before the first sigaction, so a signal caught straight away finds its descriptor.
  g_writeFd.store(state->writeFd);

  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction current {};
    if (sigaction(kSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    state->caught[i] = sigaction(kSignals[i], &action, &state->previous[i]) == 0;
  }
  state_ = std::move(state);
}

TerminationSignals::~TerminationSignals() {
  if (!state_) {
    return;
  }
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (state_->caught[i]) {
      sigaction(kSignals[i], &state_->previous[i], nullptr);
    }
  }
  g_writeFd.store(-1);
  // The notifier goes before its descriptor is closed, so it never watches a closed one.
  delete state_->notifier;
  close(state_->readFd);
  close(state_->writeFd);
}

}  // namespace notarex
