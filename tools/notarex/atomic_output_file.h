#pragma once

#include <string>

// An output file that appears under its final name only when complete: the bytes go
// to a temporary file beside it, which Commit renames over the final name. Until then
// an existing file of that name is left untouched; a failed or abandoned output
// removes its temporary file, also when the process is ended by SIGINT, SIGTERM or
// SIGHUP (see InstallTemporaryFileCleanup).

namespace notarex::midi {

class AtomicOutputFile {
 public:
  AtomicOutputFile() = default;
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;
  ~AtomicOutputFile();

  // Creates the temporary file in the folder of `finalPath` (a path relative to the
  // working folder or absolute). False with `error` on failure.
  bool Open(const std::string& finalPath, std::string& error);
  int fd() const { return fd_; }
  // Flushes the data to disk, gives the file the usual permissions (0666 less the
  // umask) and renames it to the final name.
  bool Commit(std::string& error);
  // Removes the temporary file.
  void Abandon();

 private:
  std::string finalPath_;
  std::string tempPath_;
  int fd_ = -1;
};

// Removes the temporary file of the output being written when the process receives
// SIGINT, SIGTERM or SIGHUP, then ends the process as the signal would have.
void InstallTemporaryFileCleanup();

}  // namespace notarex::midi
