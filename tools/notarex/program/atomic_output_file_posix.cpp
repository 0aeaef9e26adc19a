/*
 * Supplies the POSIX side of output handling: no existing file is refused, and three termination
 * signals remove the pending temporary file first.
 */
#include "tools/notarex/program/atomic_output_file.h"

#include <signal.h>

#include <csignal>

namespace notarex::program {

namespace {

void RemoveTempOnSignal(int signal) {
  RemovePendingTemporaryFileOnSignal();
  // The default action must be back before the raise, or this handler would run again; the raised
  // signal stays blocked until the handler returns.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

FileReplaceResult AtomicOutputFile::RefuseProtectedOutput() const {
  return FileReplaceResult::Success();
}

void InstallTemporaryFileCleanup() {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = RemoveTempOnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
  }
}

}  // namespace notarex::program
