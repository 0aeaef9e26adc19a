/*
 * Turns a Windows error code into C library text in two steps: a switch folds many codes into few
 * errno values, and strerror words the result.
 */
#include "core/files/windows_error.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

namespace notarex {

int ErrnoOfWindowsError(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:  // also a name with wildcards that matched nothing
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    default:
      // A code not listed above ends here, and so does 0 (success), so the result means something
      // only after a failed call.
      return EIO;
  }
}

std::string WindowsErrorText(unsigned long code) {
  // The returned string copies the text at once, since a later strerror call may overwrite its
  // buffer.
  return std::strerror(ErrnoOfWindowsError(code));
}

}  // namespace notarex
