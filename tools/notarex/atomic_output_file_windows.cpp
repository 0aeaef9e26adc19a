#include "tools/notarex/atomic_output_file.h"

#include <windows.h>

namespace notarex::midi {

namespace {

// Runs on a thread of its own; returning FALSE lets the next handler, in the end the
// system's, end the process.
BOOL WINAPI RemoveTempOnConsoleEvent(DWORD) {
  RemovePendingTemporaryFileOnSignal();
  return FALSE;
}

}  // namespace

void InstallTemporaryFileCleanup() {
  ::SetConsoleCtrlHandler(RemoveTempOnConsoleEvent, TRUE);
}

}  // namespace notarex::midi
