#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "core/files/atomic_file_replace.h"
#include "core/files/file_replace_steps.h"
#include "core/files/temporary_file_cleanup.h"
#include "core/files/temporary_file_names.h"
#include "core/files/windows_error.h"
#include "core/text/path_rules.h"
#include "core/text/wide_text.h"

// Windows: the temporary file is always named (the system has no unnamed files). It is
// opened without sharing, so that no other process can take it for abandoned while its
// writer lives, flushed with FlushFileBuffers and moved over the final name with
// MoveFileExW (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH). Another program
// that holds the final name open (a virus scanner, the search indexer, a backup tool)
// makes the move fail with a sharing or access error for a moment: the move is tried
// again with growing waits for about two seconds, and then fails; the file is never
// rewritten in place for it (kRewriteWhenRenameRefused). Errors are reported
// as the errno values that name the same cause, so that messages read alike everywhere.

namespace notarex {

const bool kRewriteWhenRenameRefused = false;

namespace {

using Failure = FileReplaceResult::Failure;

// The waits between the tries of the move, in milliseconds: about 2 s in all.
constexpr DWORD kMoveRetryWaits[] = {10, 20, 40, 80, 150, 250, 400, 500, 550};

bool HeldByAnotherProgram(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_LOCK_VIOLATION;
}

// MoveFileExW over the final name, tried again while another program holds it.
bool MoveOverFinalName(const std::wstring& from, const std::wstring& to) {
  constexpr DWORD kFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (::MoveFileExW(from.c_str(), to.c_str(), kFlags)) {
    return true;
  }
  for (const DWORD wait : kMoveRetryWaits) {
    if (!HeldByAnotherProgram(::GetLastError())) {
      return false;
    }
    ::Sleep(wait);
    if (::MoveFileExW(from.c_str(), to.c_str(), kFlags)) {
      return true;
    }
  }
  return false;
}

std::atomic<unsigned long> g_nameCounter{0};

std::string Describe(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

FileReplaceResult FailedWith(Failure failure, DWORD systemError, const std::string& what) {
  const int error = ErrnoOfWindowsError(systemError);
  FileReplaceResult result = FileReplaceResult::Failed(failure, error, Describe(what, error));
  result.systemError = systemError;
  return result;
}

// Writes all of `bytes` at the handle's position.
bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

}  // namespace

FileReplaceResult RewriteInPlace(const std::string& path, std::string_view bytes) {
  HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return FailedWith(Failure::kCreate, ::GetLastError(), "cannot open " + path);
  }
  const auto failed = [&](Failure failure, const char* what) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    return FailedWith(failure, error, what + path);
  };
  LARGE_INTEGER oldSize;
  if (!::GetFileSizeEx(file, &oldSize)) {
    return failed(Failure::kCreate, "cannot rewrite ");
  }
  LARGE_INTEGER newSize;
  newSize.QuadPart = static_cast<LONGLONG>(bytes.size());
  const LARGE_INTEGER start{};
  if (newSize.QuadPart > oldSize.QuadPart) {
    if (!::SetFilePointerEx(file, newSize, nullptr, FILE_BEGIN) || !::SetEndOfFile(file)) {
      const DWORD error = ::GetLastError();
      ::SetFilePointerEx(file, oldSize, nullptr, FILE_BEGIN);
      ::SetEndOfFile(file);
      ::SetLastError(error);
      return failed(Failure::kWrite, "cannot write ");
    }
  }
  if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !WriteAll(file, bytes) ||
      !::SetEndOfFile(file) || !::FlushFileBuffers(file)) {
    return failed(Failure::kWrite, "cannot write ");
  }
  ::CloseHandle(file);
  return FileReplaceResult::Success();
}

FileReplaceResult AtomicFileReplacement::Begin(const std::string& finalPath,
                                               const FileReplaceOptions& options) {
  Prepare(finalPath);
  const FileReplaceResult opened = OpenNamed(folder_);
  if (!opened.ok()) {
    return opened;
  }
  if (options.keepAttributes) {
    // The attributes that a user sets on a file (hidden, archive, not indexed) stay.
    const DWORD kept = ::GetFileAttributesW(WideFromUtf8(finalPath_).c_str());
    constexpr DWORD kKept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (kept != INVALID_FILE_ATTRIBUTES && (kept & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        (kept & kKept) != 0) {
      FILE_BASIC_INFO basic{};
      basic.FileAttributes = (kept & kKept) | FILE_ATTRIBUTE_NORMAL;
      ::SetFileInformationByHandle(HandleOf(fd_), FileBasicInfo, &basic, sizeof basic);
    }
  }
  return FileReplaceResult::Success();
}

FileReplaceResult AtomicFileReplacement::OpenNamed(const std::string& folder) {
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::string candidate =
        folder + TemporaryFileName(stem_, CurrentProcessId(), g_nameCounter++);
    const std::wstring wide = WideFromUtf8(candidate);
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
        continue;
      }
      return FailedWith(Failure::kCreate, error,
                        "cannot create a temporary file beside " + finalPath_);
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      ::CloseHandle(file);
      ::DeleteFileW(wide.c_str());
      return FileReplaceResult::Failed(Failure::kCreate, EMFILE,
                                       Describe("cannot create " + finalPath_, EMFILE));
    }
    fd_ = fd;
    tempPath_ = candidate;
    return FileReplaceResult::Success();
  }
  return FileReplaceResult::Failed(
      Failure::kCreate, EEXIST,
      Describe("cannot create a temporary file beside " + finalPath_, EEXIST));
}

FileReplaceResult AtomicFileReplacement::Write(std::string_view bytes) {
  if (fd_ < 0) {
    return FileReplaceResult::Failed(Failure::kWrite, EBADF, Describe("no file open", EBADF));
  }
  if (!WriteAll(HandleOf(fd_), bytes)) {
    return FailedWith(Failure::kWrite, ::GetLastError(), "cannot write " + finalPath_);
  }
  return FileReplaceResult::Success();
}

FileReplaceResult AtomicFileReplacement::Commit() {
  if (fd_ < 0) {
    return FileReplaceResult::Failed(Failure::kWrite, EBADF, Describe("no file open", EBADF));
  }
  const auto failed = [this](Failure failure, const char* what) {
    const DWORD error = ::GetLastError();
    Abandon();
    return FailedWith(failure, error, what + finalPath_);
  };
  if (!::FlushFileBuffers(HandleOf(fd_))) {
    return failed(Failure::kWrite, "cannot write ");
  }
  // The file is closed before it is moved: an open file without shared delete access
  // cannot be renamed. Its name carries this process's id, which keeps others from
  // taking it for abandoned meanwhile.
  const int writeFd = fd_;
  fd_ = -1;
  if (::_close(writeFd) != 0) {
    const int error = errno;
    Abandon();
    return FileReplaceResult::Failed(Failure::kWrite, error,
                                     Describe("cannot write " + finalPath_, error));
  }
  if (!MoveOverFinalName(WideFromUtf8(tempPath_), WideFromUtf8(finalPath_))) {
    return failed(Failure::kCreate, "cannot replace ");
  }
  tempPath_.clear();
  return FileReplaceResult::Success();
}

// A user's program cannot flush a whole volume (that takes administrator rights), so
// each file is flushed on its own; MOVEFILE_WRITE_THROUGH makes each move durable.
std::vector<FileReplaceResult> AtomicFileReplacement::CommitAll(
    const std::vector<AtomicFileReplacement*>& files) {
  std::vector<FileReplaceResult> results;
  results.reserve(files.size());
  for (AtomicFileReplacement* file : files) {
    results.push_back(file->Commit());
  }
  return results;
}

void AtomicFileReplacement::Abandon() {
  if (fd_ >= 0) {
    ::_close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    ::DeleteFileW(WideFromUtf8(tempPath_).c_str());
    tempPath_.clear();
  }
}

// Symbolic links are rare on Windows and need rights to make; the name itself is
// replaced.
std::string ResolveSymbolicLinks(std::string path) {
  return path;
}

FileReplaceResult CheckReplaceable(const std::string& path, bool& exists) {
  exists = false;
  const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return FileReplaceResult::Success();
  }
  // MoveFileExW refuses to replace a read-only file, but says so only after the content
  // has been written; a folder of that name cannot be replaced at all.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return FileReplaceResult::Failed(Failure::kCreate, EISDIR,
                                     Describe("cannot write " + path, EISDIR));
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return FileReplaceResult::Failed(Failure::kCreate, EACCES,
                                     Describe("cannot write " + path, EACCES));
  }
  exists = true;
  return FileReplaceResult::Success();
}

}  // namespace notarex
