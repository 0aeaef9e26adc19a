/*
 * Turns caught signals into a Qt signal by way of a socket pair: the handler writes a byte, and
 * the notifier runs Drain from the event loop. The write end is also kept in a global atomic,
 * which doubles as the mark that an object is installed. Setup publishes that descriptor before
 * replacing handlers; teardown restores the handlers before withdrawing it.
 */
#include "platform/termination_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

namespace notarex {

namespace {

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

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (g_writeFd.load() >= 0) {
    return;  // another object is installed
  }
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) {
    return;
  }
  readFd_ = fds[0];
  writeFd_ = fds[1];
  notifier_ = new QSocketNotifier(readFd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Drain);
  g_writeFd.store(writeFd_);

  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction current {};
    // The query with a null action changes nothing; a skipped signal keeps caught_ false, so the
    // destructor leaves it alone.
    if (sigaction(kSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets restartable system calls resume after the handler instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    caught_[i] = sigaction(kSignals[i], &action, &previous_[i]) == 0;
  }
  installed_ = true;
}

TerminationSignals::~TerminationSignals() {
  if (!installed_) {
    return;
  }
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (caught_[i]) {
      sigaction(kSignals[i], &previous_[i], nullptr);
    }
  }
  // Withdrawn before the close, because the number could be reused for an unrelated descriptor.
  g_writeFd.store(-1);
  delete notifier_;
  close(readFd_);
  close(writeFd_);
}

// Emits once after emptying the socket, so five signals that arrived together give one request.
void TerminationSignals::Drain() {
  bool requested = false;
  char buffer[64];
  for (;;) {
    const ssize_t count = read(readFd_, buffer, sizeof buffer);
    if (count > 0) {
      requested = true;
      continue;
    }
    if (count < 0 && errno == EINTR) {
      continue;
    }
    break;  // empty (EAGAIN) or closed
  }
  if (requested) {
    emit terminationRequested();
  }
}

}  // namespace notarex
