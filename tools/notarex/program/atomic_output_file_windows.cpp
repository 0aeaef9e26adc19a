#include "tools/notarex/program/atomic_output_file.h"

#include <windows.h>

#include <cerrno>

#include "core/text/wide_text.h"

namespace notarex::program {

FileReplaceResult AtomicOutputFile::RefuseProtectedOutput() const {
  const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(finalPath_).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
      (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return FileReplaceResult::Failed(FileReplaceResult::Failure::kCreate, EACCES, "read-only");
  }
  return FileReplaceResult::Success();
}

// Windows: nothing to install. The temporary file is open without sharing while it is
// written, so not even this process could remove it on Ctrl+C; it carries the writer's
// process id in its name, and the next conversion to the same output removes it once
// that process is gone, as after any end of the process.
void InstallTemporaryFileCleanup() {}

}  // namespace notarex::program
