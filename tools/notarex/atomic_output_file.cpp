/*
 * Writes an output through a pending replacement file: Open begins it, Commit puts it in place,
 * and a failure of either gets a message with the step and the system's reason.
 */
#include "tools/notarex/atomic_output_file.h"

#include <signal.h>

#include <csignal>
#include <cstring>

namespace notarex::midi {

namespace {

void RemoveTempOnSignal(int signal) {
  RemovePendingTemporaryFileOnSignal();
  // With the default action back, the raised signal ends the process, so its parent sees the real
  // cause. It is blocked while its own handler runs and takes effect when the handler returns.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

FileReplaceResult Reworded(FileReplaceResult result, const std::string& what) {
  result.message = what + ": " + std::strerror(result.error);
  return result;
}

}  // namespace

void InstallTemporaryFileCleanup() {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = RemoveTempOnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
  }
}

FileReplaceResult AtomicOutputFile::Open(const std::string& finalPath) {
  finalPath_ = finalPath;
  const FileReplaceResult opened = file_.Begin(finalPath);
  return opened.ok() ? opened : Reworded(opened, "cannot create a temporary file");
}

FileReplaceResult AtomicOutputFile::Commit() {
  const FileReplaceResult committed = file_.Commit();
  if (committed.ok()) {
    return committed;
  }
  if (committed.failure == FileReplaceResult::Failure::kWrite) {
    return Reworded(committed, "cannot write the output");
  }
  return Reworded(committed, "cannot replace " + finalPath_);
}

}  // namespace notarex::midi
