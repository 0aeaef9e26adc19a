#pragma once

#include <string>
#include <string_view>
#include <vector>

// Replacing a file as a whole so that its name always holds either the old or the
// complete new content. The new content goes to a temporary file in the same folder,
// which is flushed to disk and then renamed over the final name.
//
// What every system keeps:
// - Nothing that a killed or failing process leaves behind stays for good. A temporary
//   file that bears a name is called ".<final name>.<pid>-<n>.tmp", and its writer
//   holds it so that no other process can take it for abandoned while the writer
//   lives. The next replacement of the same final name removes such files of its own
//   name pattern once they are provably abandoned: nobody holds them, and their
//   process is gone or they are older than an hour.
// - A failure is reported with the errno value that names its cause (on every system,
//   so that messages read alike) and an English message; the final name is untouched.
// - A file size limit or a full disk is an ordinary write failure, never the end of
//   the process, and the temporary file is dropped.
//
// How each system does it is told in its own file: atomic_file_replace_posix.cpp
// (an unnamed O_TMPFILE file where the system offers one, flock, rename) and
// atomic_file_replace_windows.cpp (a named file opened without sharing,
// FlushFileBuffers, MoveFileExW).

namespace notarex {

// The outcome of one step. On failure, `error` is the errno of the cause and `message`
// says in English what failed and why; the final name is left as it was.
struct FileReplaceResult {
  enum class Failure {
    kNone,
    // The file could not be created or replaced: no access to the folder or the file, a
    // folder bearing the name, a missing folder.
    kCreate,
    // Writing the content failed part-way: a full disk, a file size limit, an I/O error.
    kWrite,
  };

  Failure failure = Failure::kNone;
  int error = 0;
  std::string message;
  // Windows: the system's error code (GetLastError) of a cause that a Win32 call
  // reported, for its text in the user's language; 0 otherwise, and on other systems.
  unsigned long systemError = 0;

  bool ok() const { return failure == Failure::kNone; }
  static FileReplaceResult Success() { return {}; }
  static FileReplaceResult Failed(Failure failure, int error, std::string what);
};

struct FileReplaceOptions {
  // An existing file keeps its permission bits, and its owner where the system allows
  // it; otherwise the new file gets 0666 less the umask.
  bool keepAttributes = false;
  // false: the temporary file bears a name from the start, as it always does where the
  // system offers no unnamed files.
  bool allowUnnamed = true;
};

// One replacement under way. Begin creates the temporary file, the caller writes the
// content (Write, or its own writes to fd()), and Commit puts it in place. Abandon, or
// destruction without Commit, drops the temporary file and leaves the final name alone.
class AtomicFileReplacement {
 public:
  AtomicFileReplacement() = default;
  AtomicFileReplacement(const AtomicFileReplacement&) = delete;
  AtomicFileReplacement& operator=(const AtomicFileReplacement&) = delete;
  ~AtomicFileReplacement();

  // Creates the temporary file in the folder of `finalPath` (relative to the working
  // folder or absolute; a symbolic link at `finalPath` is replaced, not followed), after
  // removing abandoned temporary files of that name. Fails with kCreate.
  FileReplaceResult Begin(const std::string& finalPath, const FileReplaceOptions& options = {});
  // The temporary file as a C-runtime file descriptor (for write() and its kin), open
  // for writing at offset 0; -1 when none is open.
  int fd() const { return fd_; }
  // Writes all of `bytes`, going on after short writes. Fails with kWrite.
  FileReplaceResult Write(std::string_view bytes);
  // Flushes the content to disk and renames the file over the final name. A failure
  // drops the temporary file. Windows: a final name held open by another program is
  // tried again for about two seconds.
  FileReplaceResult Commit();
  void Abandon();

  // Commits every replacement of `files` as Commit would, with the same results, in
  // their order, but waits for the device as few times as the system allows: POSIX
  // starts the write-back of every file, waits once for the file system of each folder
  // (syncfs, through the descriptor opened first, so that a write-back error of any of
  // them since is reported, as Linux does from 5.8 on; a failure there is then told
  // file by file, by fsync; FUSE file systems are flushed file by file, by fsync),
  // renames them all and flushes each folder once. Windows has no such call for a
  // user: each file is flushed (FlushFileBuffers) and moved in turn.
  static std::vector<FileReplaceResult> CommitAll(const std::vector<AtomicFileReplacement*>& files);

 private:
  // Drops a replacement under way, takes `finalPath` and removes the abandoned temporary
  // files of its name.
  void Prepare(const std::string& finalPath);
  FileReplaceResult OpenUnnamed(const std::string& folder);
  FileReplaceResult OpenNamed(const std::string& folder);
  FileReplaceResult LinkUnnamed();
  // Commit's steps after the flush: the file under its final name, its folder not yet
  // flushed.
  FileReplaceResult Place();

  std::string finalPath_;
  std::string folder_;
  std::string stem_;
  std::string tempPath_;  // the temporary file's name while it has one
  int fd_ = -1;
  int pendingSlot_ = -1;                // POSIX: where a signal handler finds tempPath_
  unsigned long long openedOrder_ = 0;  // when Begin opened fd_, among all replacements
};

// Replaces the file at `path` by `bytes` as a whole, keeping its permission bits and,
// where allowed, its owner. A symbolic link at `path` is written through: the file it
// ends at is replaced and the link stays.
//
// An existing file that is read-only, a folder bearing the name or a missing folder
// fail with kCreate. When the folder forbids creating files (or, on POSIX, renaming
// them) but the file itself is writable (a shared install, a mounted folder), the file
// is rewritten in place instead; on Windows a refused rename is another program holding
// the file, waited for by Commit and then a failure. The rewrite in place claims room for
// the new content first, so a full disk or a size limit still leaves the old content
// whole, but a process killed, or an I/O error, during that rewrite can leave it partly
// written. Every other failure leaves the old file as it was.
FileReplaceResult ReplaceFileContents(const std::string& path, std::string_view bytes);

// The path that a chain of symbolic links at `path` ends at (also when it ends at
// nothing); `path` itself when it is no link.
std::string ResolveSymbolicLinks(std::string path);

#ifndef _WIN32
// Only POSIX ends a process by signals that a handler can catch.
// Removes the temporary files of the replacements under way (any number, in any
// thread) that have a name at this moment. Only for a handler of a signal that ends the process:
// async-signal-safe.
void RemovePendingTemporaryFileOnSignal();
#endif

}  // namespace notarex
