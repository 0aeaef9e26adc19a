#pragma once

#include <string>
#include <vector>

#include "core/files/atomic_file_replace.h"

// An output file that appears under its final name only when complete: the bytes go
// to a temporary file beside it (see core/files/atomic_file_replace.h), which Commit renames
// over the final name. Until then an existing file of that name is left untouched; a
// failed or abandoned output drops its temporary file, a killed process leaves none
// that the next output of that name does not remove, and InstallTemporaryFileCleanup
// covers SIGINT, SIGTERM and SIGHUP.

namespace notarex::program {

class AtomicOutputFile {
 public:
  AtomicOutputFile() = default;
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  // Creates the temporary file in the folder of `finalPath` (a path relative to the
  // working folder or absolute). On failure, the message says why. On Windows an
  // existing read-only file of the final name is refused at once ("cannot replace
  // <name>: Access is denied", the system's text of ERROR_ACCESS_DENIED), as the system
  // would refuse to replace it only after the conversion; on Linux it is replaced like
  // any file, as rename does.
  FileReplaceResult Open(const std::string& finalPath);
  // The temporary file, open for writing; -1 when none is open. A write beyond the
  // file size limit fails with EFBIG once SIGXFSZ is ignored. On Windows a C runtime
  // descriptor.
  int fd() const { return file_.fd(); }
  // Flushes the data to disk and renames the file to the final name with the usual
  // permissions (0666 less the umask). On failure, the message says why.
  FileReplaceResult Commit();
  // Commits each of `outputs` as Commit would (the same results, in order), waiting for
  // the device once for all of them rather than for each (AtomicFileReplacement::CommitAll).
  static std::vector<FileReplaceResult> CommitAll(const std::vector<AtomicOutputFile*>& outputs);
  // Drops the temporary file.
  void Abandon() { file_.Abandon(); }

 private:
  // Windows: refuses a read-only file at the final path; Linux: succeeds.
  FileReplaceResult RefuseProtectedOutput() const;
  // A failed commit's result in the converter's words.
  FileReplaceResult InOwnWords(FileReplaceResult committed) const;

  std::string finalPath_;
  AtomicFileReplacement file_;
};

// Removes the temporary file of the output being written, if it has a name, when the
// process receives SIGINT, SIGTERM or SIGHUP, then ends the process as the signal would
// have. Windows: nothing; the next conversion to that output removes the file.
void InstallTemporaryFileCleanup();

}  // namespace notarex::program
